// The orientation tag read from crafted EXIF blocks, including ones that
// lie about their own layout.

#include <gtest/gtest.h>

#include "tests/pictures/exif_bytes.h"
#include "pictures/exif_orientation.h"

namespace {

using TBytes = std::vector<uint8_t>;

TBytes Cut(TBytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

TBytes WithByte(TBytes bytes, size_t offset, uint8_t value) {
    bytes.at(offset) = value;
    return bytes;
}

TEST(ExifOrientation, ReadsTheTagOrFallsBackToOne) {
    const TBytes little = ExifWithOrientation(false, 6), big = ExifWithOrientation(true, 8);
    // Header 8, entry count 2, then 12 bytes an entry: the second holds the
    // orientation, its value at 8 into it.
    const size_t orientationValue = 8 + 2 + 12 + 8;
    // Entry count 40 (little endian) where one entry follows.
    const TBytes countBeyond = Cut(WithByte(ExifBlock(false, {{0x0112, 6}}), 8, 40), 8 + 2 + 12);
    // A directory at 24, after 16 bytes that look like one at 8.
    TBytes moved = ExifBlock(true, {{0x0112, 4}}, 24);
    moved.insert(moved.begin() + 8, big.begin() + 8, big.begin() + 24);
    const struct {
        const char* Name;
        TBytes Exif;
        int Want;
    } cases[] = {
        {"little endian", little, 6},
        {"big endian", big, 8},
        {"after Exif\\0\\0", WithExifPrefix(ExifWithOrientation(false, 3)), 3},
        {"big endian after Exif\\0\\0", WithExifPrefix(big), 8},
        {"only entry", ExifBlock(false, {{0x0112, 5}}), 5},
        {"directory where its offset says", moved, 4},
        {"tag absent", ExifBlock(false, {{0x0110, 6}, {0x0113, 6}}), 1},
        {"no entries", ExifBlock(true, {}), 1},
        {"value 0", ExifWithOrientation(false, 0), 1},
        {"value 9", ExifWithOrientation(true, 9), 1},
        {"value 0xffff", ExifWithOrientation(false, 0xFFFF), 1},
        {"empty", {}, 1},
        {"prefix alone", WithExifPrefix({}), 1},
        {"header alone", Cut(little, 8), 1},
        {"entry count cut", Cut(little, 9), 1},
        {"orientation cut in its value", Cut(little, orientationValue + 1), 1},
        {"count beyond the block, tag before its end", countBeyond, 6},
        {"count beyond the block, tag absent", WithByte(countBeyond, 11, 0x02), 1},
        {"directory offset past the end", ExifBlock(false, {{0x0112, 6}}, 4000), 1},
        {"directory offset at the last byte", WithByte(little, 4, uint8_t(little.size() - 1)), 1},
        {"directory offset near 2^32", ExifBlock(true, {{0x0112, 6}}, 0xFFFFFFFF), 1},
        {"II with big-endian magic", WithByte(WithByte(big, 0, 'I'), 1, 'I'), 1},
        {"mixed byte order mark", WithByte(little, 1, 'M'), 1},
        {"wrong magic", WithByte(little, 2, 43), 1},
        {"prefix misspelt", WithByte(WithExifPrefix(little), 0, 'e'), 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ExifOrientation(c.Exif), c.Want) << c.Name;
}

}  // namespace
