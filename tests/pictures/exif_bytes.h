#pragma once
// Crafted EXIF blocks: a TIFF header and one image directory of short
// values, in either byte order.

#include <cstdint>
#include <utility>
#include <vector>

// Tag and value of a one-short entry.
using TExifEntry = std::pair<uint16_t, uint16_t>;

inline void PutExif(std::vector<uint8_t>& out, bool bigEndian, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out.push_back(uint8_t(value >> 8 * (bigEndian ? size - 1 - i : i)));
}

// "II*\0" or "MM\0*", the directory's offset, its entry count and the
// entries, each a short with its value in the field's first two bytes.
inline std::vector<uint8_t> ExifBlock(bool bigEndian, const std::vector<TExifEntry>& entries,
                                      uint32_t directoryOffset = 8) {
    std::vector<uint8_t> out =
        bigEndian ? std::vector<uint8_t>{'M', 'M', 0, 42} : std::vector<uint8_t>{'I', 'I', 42, 0};
    PutExif(out, bigEndian, directoryOffset, 4);
    PutExif(out, bigEndian, uint32_t(entries.size()), 2);
    for (const auto& [tag, value] : entries) {
        for (uint32_t field : {uint32_t{tag}, 3u}) PutExif(out, bigEndian, field, 2);
        PutExif(out, bigEndian, 1, 4);
        for (uint32_t field : {uint32_t{value}, 0u}) PutExif(out, bigEndian, field, 2);
    }
    PutExif(out, bigEndian, 0, 4);
    return out;
}

// The orientation between two other tags.
inline std::vector<uint8_t> ExifWithOrientation(bool bigEndian, uint16_t orientation) {
    return ExifBlock(bigEndian, {{0x0110, 7}, {0x0112, orientation}, {0x0128, 2}});
}

inline std::vector<uint8_t> WithExifPrefix(std::vector<uint8_t> tiff) {
    tiff.insert(tiff.begin(), {'E', 'x', 'i', 'f', 0, 0});
    return tiff;
}
