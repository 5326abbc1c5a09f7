// The orientation tag found among a JPEG file's segments: crafted marker
// sequences, broken ones among them, and photos of every orientation.

#include <gtest/gtest.h>

#include <algorithm>

#include "jpeg_test_support.h"
#include "pictures/jpeg/jpeg_image.h"
#include "pictures/jpeg/jpeg_orientation.h"
#include "tests/pictures/exif_bytes.h"

namespace {

// Marker, length (counting its own two bytes, big endian), payload.
Bytes Segment(uint8_t code, const Bytes& payload) {
    // The length field counts the payload plus its own two bytes, and the payload starts at byte
    // 4. For the 14-byte JFIF payload the segment is 18 bytes long and its length bytes are 0x00
    // 0x10.
    Bytes out(4 + payload.size());
    out[0] = 0xFF;
    out[1] = code;
    out[2] = uint8_t((payload.size() + 2) >> 8);
    out[3] = uint8_t(payload.size() + 2);
    std::copy(payload.begin(), payload.end(), out.begin() + 4);
    return out;
}

Bytes ExifSegment(uint16_t orientation) {
    return Segment(0xE1, WithExifPrefix(ExifWithOrientation(true, orientation)));
}

// Start of image, then the parts as they are.
Bytes JpegOf(std::initializer_list<Bytes> parts) {
    // Only the start-of-image marker is added, with no scan or end of image, so each case decides
    // everything that follows.
    Bytes out = {0xFF, 0xD8};
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Drops the last `less` bytes. The count is clamped to the size, so asking for more than there is
// gives an empty vector and never an iterator before begin.
Bytes Cut(Bytes bytes, size_t less) {
    bytes.erase(bytes.end() - std::ptrdiff_t(std::min(less, bytes.size())), bytes.end());
    return bytes;
}

const Bytes Jfif = Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
// An APP1 segment of another kind (XMP), whose payload happens to hold a
// TIFF structure with an orientation right after its identifier.
const Bytes Xmp = [] {
    // Ten identifier bytes ending in a zero, with the TIFF block right after. A reader that found
    // orientation 4 here would fail the case below that expects 7.
    Bytes payload = {'h', 't', 't', 'p', ':', '/', '/', 'n', 's', 0};
    const Bytes tiff = ExifWithOrientation(false, 4);
    payload.insert(payload.end(), tiff.begin(), tiff.end());
    return Segment(0xE1, payload);
}();
// A start-of-scan segment with six payload bytes. The cases place EXIF after it to show that
// nothing past the scan is read.
const Bytes StartOfScan = Segment(0xDA, {1, 1, 0, 0, 63, 0});

}  // namespace

// Only an APP1 payload that begins "Exif" and two zeros counts, and only the first one met before
// the scan or end of image. Fill bytes 0xFF 0xFF and a marker without a length field (0xD0) are
// stepped over; every other case gives 1.
TEST(JpegOrientation, TheFirstExifSegmentBeforeTheScanDecides) {
    // The identifier runs straight into the TIFF header, with no two zero bytes between them.
    Bytes exifWithoutZeros = {'E', 'x', 'i', 'f'};
    const Bytes tiff = ExifWithOrientation(true, 6);
    exifWithoutZeros.insert(exifWithoutZeros.end(), tiff.begin(), tiff.end());
    const struct {
        const char* Name;
        Bytes File;
        int Want;
    } cases[] = {
        {"right after the start", JpegOf({ExifSegment(6)}), 6},
        {"after a JFIF segment", JpegOf({Jfif, ExifSegment(8)}), 8},
        {"fill bytes before its marker", JpegOf({{0xFF, 0xFF}, ExifSegment(3)}), 3},
        {"after a marker without length", JpegOf({{0xFF, 0xD0}, ExifSegment(5)}), 5},
        {"after an APP1 segment of another kind", JpegOf({Xmp, ExifSegment(7)}), 7},
        {"a second EXIF segment is not read", JpegOf({ExifSegment(2), ExifSegment(6)}), 2},
        {"\"Exif\" without its two zeros", JpegOf({Segment(0xE1, exifWithoutZeros)}), 1},
        {"no EXIF segment", JpegOf({Jfif, StartOfScan}), 1},
        {"EXIF after the start of scan", JpegOf({Jfif, StartOfScan, ExifSegment(6)}), 1},
        {"EXIF after the end of image", JpegOf({{0xFF, 0xD9}, ExifSegment(6)}), 1},
    };
    // The case name goes into the failure message, so a failing row can be told apart from the
    // others.
    for (const auto& c : cases) EXPECT_EQ(JpegOrientation(c.File), c.Want) << c.Name;
}

TEST(JpegOrientation, BrokenMarkersGiveOne) {
    // A well-formed file with orientation 6. Each broken case below reports 1 although an
    // orientation-6 block is present somewhere in its bytes.
    const Bytes good = JpegOf({Jfif, ExifSegment(6)});
    const struct {
        const char* Name;
        Bytes File;
    } cases[] = {
        {"empty", {}},
        {"no start of image", Bytes(good.begin() + 2, good.end())},
        {"EXIF segment one byte short", Cut(good, 1)},
        {"length cut after its first byte", JpegOf({{0xFF, 0xE0, 0x00}})},
        // An EXIF block right behind APP1 lengths shorter than themselves.
        {"length 1", JpegOf({{0xFF, 0xE1, 0x00, 0x01}, WithExifPrefix(ExifWithOrientation(true, 6))})},
        {"length 0", JpegOf({{0xFF, 0xE1, 0x00, 0x00}, WithExifPrefix(ExifWithOrientation(true, 6))})},
        {"length past the end", JpegOf({{0xFF, 0xE0, 0xFF, 0xFF}, ExifSegment(6)})},
        {"junk where a marker belongs", JpegOf({Jfif, {0x00}, ExifSegment(6)})},
    };
    // Broken input is not reported as an error here: every case must come back as the default 1.
    for (const auto& c : cases) EXPECT_EQ(JpegOrientation(c.File), 1) << c.Name;
}

TEST(JpegOrientation, PhotosTellTheirOrientationBeforeDecoding) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
        // Orientation 1 is the plain photo; the others are named by their number.
        const std::string name = orientation == 1 ? "pillow/hopper.jpg"
                                                  : "pillow/hopper_orientation_" + std::to_string(orientation) + ".jpg";
        TJPEGImage jpeg;
        TMemoryStream stream(ReadTestImage(name));
        jpeg.LoadFromStream(stream);
        EXPECT_EQ(jpeg.Orientation(), orientation) << name;
    }
    // A picture that was never loaded reports 1.
    EXPECT_EQ(TJPEGImage().Orientation(), 1);
}
