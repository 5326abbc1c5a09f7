/*
 * Walks the JPEG marker segments that follow the start-of-image marker, stepping over fill bytes
 * and markers without a length, until the scan or the end of the image. The first APP1 segment
 * whose payload starts with the EXIF identifier goes to ExifOrientation; any other stop yields 1.
 */
#include "pictures/jpeg/jpeg_orientation.h"

#include <algorithm>
#include <array>

#include "pictures/exif_orientation.h"

namespace {

constexpr uint8_t MarkerPrefix = 0xFF;
constexpr uint8_t StartOfImage = 0xD8;
constexpr uint8_t EndOfImage = 0xD9;
constexpr uint8_t StartOfScan = 0xDA;
constexpr uint8_t App1 = 0xE1;
constexpr std::array<uint8_t, 6> ExifIdentifier = {'E', 'x', 'i', 'f', 0, 0};

// https://www.w3.org/Graphics/JPEG/itu-t81.pdf B.1.1.3: TEM and the restart
// markers carry no length.
bool StandsAlone(uint8_t code) { return code == 0x01 || (code >= 0xD0 && code <= 0xD7); }

bool HoldsExif(std::span<const uint8_t> payload) {
    return payload.size() >= ExifIdentifier.size() &&
           std::equal(ExifIdentifier.begin(), ExifIdentifier.end(), payload.begin());
}

}  // namespace

int JpegOrientation(std::span<const uint8_t> file) {
    if (file.size() < 2 || file[0] != MarkerPrefix || file[1] != StartOfImage) return 1;
    // Every turn moves on by at least one byte: the walk ends.
    for (size_t at = 2; file.size() - at >= 2;) {
        if (file[at] != MarkerPrefix) return 1;
        const uint8_t code = file[at + 1];
        if (code == MarkerPrefix) {  // a fill byte before the marker
            ++at;
            continue;
        }
        if (code == StartOfScan || code == EndOfImage) return 1;
        at += 2;
        if (StandsAlone(code)) continue;
        if (file.size() - at < 2) return 1;
        // The length counts its own two bytes: 00 10 gives 16, a 14-byte payload starting at at +
        // 2.
        const size_t length = size_t{file[at]} << 8 | file[at + 1];
        if (length < 2 || file.size() - at < length) return 1;
        const std::span<const uint8_t> payload = file.subspan(at + 2, length - 2);
        if (code == App1 && HoldsExif(payload)) return ExifOrientation(payload);
        at += length;
    }
    return 1;
}
