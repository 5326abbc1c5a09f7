#include "analysis/two_decimals.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// "00" to "99": the text of three million palette lines is mostly numbers
// below a thousand, which a pair at a time writes in one or two steps.
constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

size_t DecimalLength(uint64_t number) {
    size_t length = 1;
    for (; number >= 10000; number /= 10000) length += 4;
    if (number >= 100) {
        number /= 100;
        length += 2;
    }
    return length + (number >= 10 ? 1 : 0);
}

}  // namespace

size_t AppendDecimalDigits(uint64_t number, char* out) {
    const size_t length = DecimalLength(number);
    char* end = out + length;
    for (; number >= 100; number /= 100) {
        const size_t pair = size_t(number % 100) * 2;
        *--end = DigitPairs[pair + 1];
        *--end = DigitPairs[pair];
    }
    if (number >= 10) {
        *--end = DigitPairs[number * 2 + 1];
        *--end = DigitPairs[number * 2];
    } else {
        *--end = static_cast<char>('0' + number);
    }
    return length;
}

namespace {

size_t AppendHundredths(uint64_t hundredths, std::string_view separator, char* out) {
    size_t length = AppendDecimalDigits(hundredths / 100, out);
    std::memcpy(out + length, separator.data(), separator.size());
    length += separator.size();
    out[length++] = static_cast<char>('0' + hundredths / 10 % 10);
    out[length++] = static_cast<char>('0' + hundredths % 10);
    return length;
}

// 0.001 <= value < 2^24. The value is m / 2^q exactly (m < 2^24, q <= 33), so
// 100 × value = I + r / 2^q. Rounding to 18 significant digits first would
// move the value up to the next tie (I + 1/2) / 100 when it lay within half a
// unit of the 18th digit below it: r × 10^(16 - L) >= 2^(q - 1) × (10^(16 - L)
// - 1), with L digits before the point. That differs from r >= 2^(q - 1) only
// where 2^(q - 1) >= 10^(16 - L); but a value of L digits is at least
// 10^(L - 1), so 2^(q - 1) stays below 2^23 / 10^(L - 1) < 10^(8 - L). The
// rule is therefore plain half-up rounding of the exact value at the second
// decimal (also checked on every float from 0.001 to 2^24 against the exact
// comparison).
size_t FormatExactly(float value, std::string_view separator, char* out) {
    // Such a value is a normal float: its 24-bit significand and its exponent
    // come straight from its bits.
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const uint64_t mantissa = (bits & 0x7FFFFFu) | 0x800000u;
    const int shift = 150 - static_cast<int>(bits >> 23);  // value = mantissa / 2^shift
    if (shift <= 0) return AppendHundredths((mantissa << -shift) * 100, separator, out);
    const uint64_t scaled = mantissa * 100;  // below 2^31: no overflow with the half added
    return AppendHundredths((scaled + (uint64_t{1} << (shift - 1))) >> shift, separator, out);
}

// Everything else: negative values, values of 2^24 and more (integers, whose
// 18 digits C's %.17e gives correctly), infinities and NaN.
size_t FormatOther(float value, std::string_view separator, char* out) {
    if (std::isnan(value)) return std::memcpy(out, "NAN", 3), 3;
    size_t length = 0;
    if (std::signbit(value)) {
        out[length++] = '-';
        value = -value;
    }
    if (std::isinf(value)) return std::memcpy(out + length, "INF", 3), length + 3;
    if (value < 16777216.0f) return length + FormatTwoDecimals(value, separator, out + length);

    char scientific[32];
    std::snprintf(scientific, sizeof scientific, "%.17e", double{value});  // d.ddd…e+XX
    const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
    out[length++] = scientific[0];
    for (int i = 1; i <= exponent; ++i) out[length++] = i <= 17 ? scientific[i + 1] : '0';
    std::memcpy(out + length, separator.data(), separator.size());
    length += separator.size();
    out[length++] = '0';
    out[length++] = '0';
    return length;
}

}  // namespace

size_t FormatTwoDecimals(float value, std::string_view separator, char* out) {
    if (value >= 0.001f && value < 16777216.0f) return FormatExactly(value, separator, out);
    if (value >= 0.0f && value < 0.001f) return AppendHundredths(0, separator, out);
    return FormatOther(value, separator, out);
}

std::string FormatTwoDecimals(float value, std::string_view separator) {
    char text[MaxTwoDecimalsLength];
    return std::string(text, FormatTwoDecimals(value, separator, text));
}
