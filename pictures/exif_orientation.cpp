/*
 * Finds the orientation tag in Exif data. An optional "Exif" prefix with two zero bytes is
 * skipped, the TIFF header gives the byte order, and only the first directory's entries are
 * scanned for a one-value short tag 0x0112. Every read goes through TTiffBytes, which gives
 * nothing past the block's end, so truncated data or a bad offset ends in 1, the value for an
 * unturned picture.
 */
#include "pictures/exif_orientation.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr std::array<uint8_t, 6> ExifPrefix = {'E', 'x', 'i', 'f', 0, 0};
constexpr uint16_t OrientationTag = 0x0112;
constexpr uint16_t ShortType = 3;
constexpr size_t TiffHeaderSize = 8;
constexpr size_t EntrySize = 12;

// The TIFF block with its byte order; every read is checked against its end.
class TTiffBytes {
public:
    TTiffBytes(std::span<const uint8_t> bytes, bool bigEndian) : FBytes(bytes), FBigEndian(bigEndian) {}

    std::optional<uint32_t> Read16(size_t offset) const { return Read(offset, 2); }
    std::optional<uint32_t> Read32(size_t offset) const { return Read(offset, 4); }

private:
    std::optional<uint32_t> Read(size_t offset, size_t count) const {
        // Tested as a subtraction so that a huge offset cannot wrap offset plus count.
        if (offset > FBytes.size() || FBytes.size() - offset < count) return std::nullopt;
        uint32_t value = 0;
        for (size_t i = 0; i < count; ++i) {
            // Big-endian bytes are taken in order, little-endian ones from the last back: "II"
            // bytes 0x12 0x01 read as 0x0112.
            const uint32_t byte = FBytes[offset + (FBigEndian ? i : count - 1 - i)];
            value = value << 8 | byte;
        }
        return value;
    }

    std::span<const uint8_t> FBytes;
    bool FBigEndian;
};

std::optional<TTiffBytes> OpenTiff(std::span<const uint8_t> exif) {
    if (exif.size() >= ExifPrefix.size() && std::equal(ExifPrefix.begin(), ExifPrefix.end(), exif.begin()))
        exif = exif.subspan(ExifPrefix.size());
    if (exif.size() < TiffHeaderSize) return std::nullopt;
    // Bytes 2 and 3 hold 42 in the block's own byte order.
    const bool little = exif[0] == 'I' && exif[1] == 'I' && exif[2] == 42 && exif[3] == 0;
    const bool big = exif[0] == 'M' && exif[1] == 'M' && exif[2] == 0 && exif[3] == 42;
    if (!little && !big) return std::nullopt;
    return TTiffBytes(exif, big);
}

// The tag's value when the entry at `entry` is a one-value orientation tag.
std::optional<uint32_t> OrientationEntry(const TTiffBytes& tiff, size_t entry) {
    if (tiff.Read16(entry) != OrientationTag) return std::nullopt;
    if (tiff.Read16(entry + 2) != ShortType || tiff.Read32(entry + 4) != 1u) return std::nullopt;
    // A single short sits in the first two bytes of the value field, in the
    // block's byte order.
    return tiff.Read16(entry + 8);
}

}  // namespace

int ExifOrientation(std::span<const uint8_t> exif) {
    const std::optional<TTiffBytes> tiff = OpenTiff(exif);
    if (!tiff) return 1;
    const std::optional<uint32_t> directory = tiff->Read32(4);
    if (!directory) return 1;
    const std::optional<uint32_t> entryCount = tiff->Read16(*directory);
    if (!entryCount) return 1;
    for (uint32_t i = 0; i < *entryCount; ++i) {
        // Entries follow the two-byte count at 12 bytes each: with the directory at 8, entry 2
        // starts at 8 + 2 + 24 = 34.
        const size_t entry = size_t{*directory} + 2 + size_t{i} * EntrySize;
        const std::optional<uint32_t> value = OrientationEntry(*tiff, entry);
        // The first orientation entry decides; a value outside 1 to 8 gives 1 and no later entry
        // is looked at.
        if (value) return *value >= 1 && *value <= 8 ? static_cast<int>(*value) : 1;
    }
    return 1;
}
