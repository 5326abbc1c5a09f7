#include <algorithm>
#include <array>

#include "pictures/webp/webp_reader.h"

// A WebP file is a RIFF container: "RIFF", the size, "WEBP", then the first
// chunk: a lossy or lossless bitstream, or the extended header that leads a
// file with alpha, metadata or animation.
namespace {

constexpr size_t FirstChunkData = 20;
// The longest first-chunk header read: a lossy key frame's size fields.
constexpr size_t ProbeSize = FirstChunkData + 10;

bool Starts(std::span<const uint8_t> bytes, size_t offset, const char (&tag)[5]) {
    return bytes.size() >= offset + 4 && std::equal(tag, tag + 4, bytes.begin() + static_cast<ptrdiff_t>(offset));
}

uint32_t Little(std::span<const uint8_t> bytes, size_t offset, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[offset + static_cast<size_t>(i)];
    return value;
}

// https://datatracker.ietf.org/doc/html/rfc6386#section-9.1: a key frame
// (bit 0 clear), the start code 9d 01 2a, then two 14-bit sides, each with
// two bits of upscaling above it.
std::optional<TPictureHeader> LossyHeader(std::span<const uint8_t> data) {
    if (data.size() < 10 || (data[0] & 1) != 0 || data[3] != 0x9D || data[4] != 0x01 || data[5] != 0x2A)
        return std::nullopt;
    return TPictureHeader{Little(data, 6, 2) & 0x3FFF, Little(data, 8, 2) & 0x3FFF};
}

// The signature byte 0x2f, then each side less one in 14 bits.
std::optional<TPictureHeader> LosslessHeader(std::span<const uint8_t> data) {
    if (data.size() < 5 || data[0] != 0x2F) return std::nullopt;
    const uint32_t sides = Little(data, 1, 4);
    return TPictureHeader{int64_t{sides & 0x3FFF} + 1, int64_t{sides >> 14 & 0x3FFF} + 1};
}

// Four bytes of flags, then the canvas's sides less one in 24 bits each.
std::optional<TPictureHeader> ExtendedHeader(std::span<const uint8_t> data) {
    if (data.size() < 10) return std::nullopt;
    return TPictureHeader{int64_t{Little(data, 4, 3)} + 1, int64_t{Little(data, 7, 3)} + 1};
}

std::optional<TPictureHeader> ParseWebpHeader(std::span<const uint8_t> head) {
    if (!IsWebpSignature(head)) return std::nullopt;
    const std::span<const uint8_t> data = head.subspan(std::min(head.size(), FirstChunkData));
    std::optional<TPictureHeader> header;
    if (Starts(head, 12, "VP8 ")) header = LossyHeader(data);
    if (Starts(head, 12, "VP8L")) header = LosslessHeader(data);
    if (Starts(head, 12, "VP8X")) header = ExtendedHeader(data);
    if (header && (header->Width == 0 || header->Height == 0)) return std::nullopt;
    return header;
}

}  // namespace

bool IsWebpSignature(std::span<const uint8_t> head) {
    return Starts(head, 0, "RIFF") && Starts(head, 8, "WEBP") &&
           (Starts(head, 12, "VP8 ") || Starts(head, 12, "VP8L") || Starts(head, 12, "VP8X"));
}

std::optional<TPictureHeader> ProbeWebpHeader(TStream& stream) {
    std::array<uint8_t, ProbeSize> head{};
    const size_t got = ReadUpTo(stream, head.data(), head.size());
    return ParseWebpHeader(std::span<const uint8_t>(head.data(), got));
}
