/*
 * Recognises classic TIFF and BigTIFF by their four-byte signatures, and reads a classic TIFF's
 * width and height by seeking through the stream. The header's byte order decides how every later
 * number is read.
 */
#include "pictures/tiff/tiff_probe.h"

#include <cstring>

namespace {

bool StartsWith(std::span<const uint8_t> head, const char* signature) {
    return head.size() >= 4 && std::memcmp(head.data(), signature, 4) == 0;
}

bool ReadAt(TStream& stream, int64_t offset, uint8_t* out, size_t size) {
    stream.SetPosition(offset);
    return ReadUpTo(stream, out, size) == size;
}

}  // namespace

bool IsTiffSignature(std::span<const uint8_t> head) {
    return StartsWith(head, "II*\0") || StartsWith(head, "MM\0*") ||  // classic TIFF
           StartsWith(head, "II+\0") || StartsWith(head, "MM\0+");    // BigTIFF
}

std::optional<TPictureHeader> ProbeTiffHeader(TStream& stream) {
    // TIFF offsets count from the header, so a TIFF starting mid-stream is read relative to its
    // own start.
    const int64_t start = stream.Position();
    uint8_t header[8];
    if (!ReadAt(stream, start, header, 8)) return std::nullopt;
    const bool little = StartsWith(header, "II*\0");
    // BigTIFF is refused here, since its header and entries have another layout.
    if (!little && !StartsWith(header, "MM\0*")) return std::nullopt;
    const auto u16 = [little](const uint8_t* p) {
        // For example, the little-endian bytes 2A 00 give 42.
        return little ? uint32_t(p[1]) << 8 | p[0] : uint32_t(p[0]) << 8 | p[1];
    };
    const auto u32 = [&](const uint8_t* p) { return little ? u16(p + 2) << 16 | u16(p) : u16(p) << 16 | u16(p + 2); };
    const int64_t directory = start + int64_t{u32(header + 4)};
    uint8_t count[2];
    if (!ReadAt(stream, directory, count, 2)) return std::nullopt;
    TPictureHeader size;
    // At most 1024 entries are read, however large the stored count.
    for (uint32_t i = 0; i < u16(count) && i < 1024; ++i) {
        uint8_t entry[12];
        if (!ReadAt(stream, directory + 2 + 12 * int64_t{i}, entry, 12)) return std::nullopt;
        const uint32_t tag = u16(entry);
        // Type 3 (SHORT) keeps its value in the field's first two bytes. For example, a
        // little-endian width of 80 02 gives 640. Other types are read as four bytes.
        const uint32_t value = u16(entry + 2) == 3 ? u16(entry + 8) : u32(entry + 8);
        if (tag == 256) size.Width = value;
        if (tag == 257) size.Height = value;
    }
    // A missing tag leaves that side as TPictureHeader starts it.
    return size;
}
