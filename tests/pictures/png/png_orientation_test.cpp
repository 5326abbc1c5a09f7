// The orientation tag of a PNG picture: the EXIF block of its eXIf chunk.

#include <gtest/gtest.h>

#include "pictures/png/png_image.h"
#include "png_test_files.h"
#include "tests/pictures/exif_bytes.h"
#include "tests/support/file_bytes.h"

namespace {

// Works on a copy and drops its last `less` bytes. With 20 bytes cut from the little-endian block
// used below, the block ends inside the orientation tag's entry, so the value can't be read and
// the expected answer is 1.
TBytes Cut(TBytes bytes, size_t less) {
    bytes.resize(bytes.size() - less);
    return bytes;
}

}  // namespace

// A one-row grey picture of two samples carries each EXIF block. The orientation counts wherever
// an eXIf chunk sits and whatever chunks surround it. A missing chunk, a chunk name with other
// capitals, a value of 0, an empty chunk or a truncated block all leave the default of 1.
TEST(PngOrientation, TheExifChunkDecidesWhereverItLies) {
    const TBytes ihdr = IhdrData(2, 1, 8, 0);
    const TBytes rows = IdatChunks(Unfiltered({{7, 9}}));
    const TBytes little6 = ExifWithOrientation(false, 6);
    const struct {
        const char* Name;
        TBytes File;
        int Want;
    } cases[] = {
        {"before the image data", PngFile(ihdr, {Chunk("eXIf", little6), rows}), 6},
        {"after the image data", PngFile(ihdr, {rows, Chunk("eXIf", ExifWithOrientation(true, 8))}), 8},
        {"after JPEG's identifier", PngFile(ihdr, {Chunk("eXIf", WithExifPrefix(little6)), rows}), 6},
        {"among other chunks", PngFile(ihdr, {Chunk("tEXt", {'a', 0, 'b'}), Chunk("eXIf", little6), rows}), 6},
        {"no chunk", PngFile(ihdr, {rows}), 1},
        {"the block in a chunk of another name", PngFile(ihdr, {Chunk("exIf", little6), rows}), 1},
        {"value out of range", PngFile(ihdr, {Chunk("eXIf", ExifWithOrientation(false, 0)), rows}), 1},
        {"empty chunk", PngFile(ihdr, {Chunk("eXIf", {}), rows}), 1},
        {"block cut in the tag's entry", PngFile(ihdr, {Chunk("eXIf", Cut(little6, 20)), rows}), 1},
        // A real file's block: the tag says 1 among a dozen others.
        {"PngSuite exif2c08", ReadFileBytes(SuiteFile("exif2c08.png")), 1},
    };
    // Each case loads into a fresh TPngImage, so no orientation carries over from the case before.
    for (const auto& c : cases) {
        TPngImage png;
        TMemoryStream stream(c.File);
        png.LoadFromStream(stream);
        EXPECT_EQ(png.Orientation(), c.Want) << c.Name;
    }
}
