/*
 * Reads a BMP file's first 26 bytes: the 14-byte file header, then the information header's size,
 * width and height, all little-endian. It gives nothing when bytes run short or when the signature
 * or header size is unknown.
 */
#include "pictures/bitmap_probe.h"

namespace {

uint32_t Little16(const uint8_t* p) { return uint32_t(p[1]) << 8 | p[0]; }
uint32_t Little32(const uint8_t* p) { return Little16(p + 2) << 16 | Little16(p); }

}  // namespace

bool IsBmpSignature(std::span<const uint8_t> head) { return head.size() >= 2 && head[0] == 'B' && head[1] == 'M'; }

std::optional<TPictureHeader> ProbeBmpHeader(TStream& stream) {
    uint8_t head[26];
    if (ReadUpTo(stream, head, sizeof head) != sizeof head || !IsBmpSignature(head)) return std::nullopt;
    const uint32_t infoSize = Little32(head + 14);
    // The core header has 16-bit sizes; the others 32-bit, signed height.
    if (infoSize == 12) return TPictureHeader{Little16(head + 18), Little16(head + 20)};
    if (infoSize != 16 && (infoSize < 40 || infoSize > 124)) return std::nullopt;
    const int32_t height = static_cast<int32_t>(Little32(head + 22));
    // Negated in 64 bits, so that a height of INT32_MIN gives 2147483648 rather than overflowing,
    // and -100 gives 100.
    return TPictureHeader{static_cast<int32_t>(Little32(head + 18)), height < 0 ? -int64_t{height} : height};
}
