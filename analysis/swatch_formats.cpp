/*
 * Formats lower-case hex digits, high nibble first: 0xA7 gives "a7".
 */
#include "analysis/swatch_formats.h"

char* AppendHexByte(uint8_t byte, char* out) {
    static const char Digits[] = "0123456789abcdef";
    out[0] = Digits[byte >> 4];
    out[1] = Digits[byte & 15];
    return out + 2;
}
