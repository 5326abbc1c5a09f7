/*
 * Parses and validates the 14-byte QOI header: the magic, then big-endian width and height at
 * offsets 4 and 8, then the channel count and colour space at 12 and 13. ProbeQoiHeader reads
 * those bytes from a stream and passes them to ReadQoiHeader, keeping only the size.
 */
#include "pictures/qoi/qoi_header.h"

#include <algorithm>
#include <array>

#include "pictures/qoi/qoi_reader.h"

namespace {

constexpr std::array<uint8_t, 4> Magic{'q', 'o', 'i', 'f'};

uint32_t Big32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

}  // namespace

std::optional<TQoiHeader> ReadQoiHeader(std::span<const uint8_t> bytes) {
    // The length test comes first, so that every index up to 13 below is in bounds.
    if (bytes.size() < QoiHeaderSize || !IsQoiSignature(bytes)) return std::nullopt;
    TQoiHeader header;
    header.Width = Big32(&bytes[4]);
    header.Height = Big32(&bytes[8]);
    header.Channels = bytes[12];
    header.ColourSpace = bytes[13];
    if (header.Channels != 3 && header.Channels != 4) return std::nullopt;
    if (header.ColourSpace > 1) return std::nullopt;
    return header;
}

bool IsQoiSignature(std::span<const uint8_t> head) {
    return head.size() >= Magic.size() && std::equal(Magic.begin(), Magic.end(), head.begin());
}

std::optional<TPictureHeader> ProbeQoiHeader(TStream& stream) {
    std::array<uint8_t, QoiHeaderSize> bytes;
    // A stream holding fewer bytes than a header gives nullopt.
    if (ReadUpTo(stream, bytes.data(), bytes.size()) != bytes.size()) return std::nullopt;
    const std::optional<TQoiHeader> header = ReadQoiHeader(bytes);
    if (!header) return std::nullopt;
    return TPictureHeader{header->Width, header->Height};
}
