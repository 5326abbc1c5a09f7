// The direct decoder: which pictures it takes, decided before it touches
// anything, and that what it writes is what drawing the picture and widening
// it to 32 bits gives.

#include "pictures/png/png_direct.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "pictures/bitmap.h"
#include "pictures/png/png_image.h"
#include "png_test_files.h"

namespace {

using TPixels = std::vector<uint32_t>;

// The direct decoder's pixels; none when it declined (the stream then stands
// where it was).
TPixels Direct(const TBytes& file) {
    TMemoryStream stream(file);
    const std::unique_ptr<TDirectDecoder> decoder = OpenPngDirect(stream);
    if (!decoder) {
        EXPECT_EQ(stream.Position(), 0);
        return {};
    }
    TPixels pixels(size_t(decoder->Width()) * size_t(decoder->Height()), 0);
    decoder->DecodeInto(pixels.data());
    return pixels;
}

// The usual road: loaded, drawn into a 24-bit bitmap, widened.
TPixels Drawn(const TBytes& file) {
    TPngImage png;
    TMemoryStream stream(file);
    png.LoadFromStream(stream);
    TBitmap bitmap;
    bitmap.Assign(&png);
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
    TPixels pixels;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x, row += 3)
            pixels.push_back(0xFF000000u | uint32_t(row[2]) << 16 | uint32_t(row[1]) << 8 | row[0]);
    }
    return pixels;
}

TBytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(in), {});
}

TBytes TransparentColour() { return Chunk("tRNS", {0, 10, 0, 20, 0, 30}); }

}  // namespace

TEST(PngDirect, OpaqueTrueColourGivesTheDrawnPixels) {
    const TBytes gamma = Chunk("gAMA", {0, 0, 0x75, 0x30});  // 0.3: the samples change
    const TBytes rows = IdatChunks(Unfiltered({{128, 64, 1, 255, 254, 0}, {10, 20, 30, 0, 0, 0}}));
    for (const TBytes& file : {PngFile(IhdrData(2, 2, 8, 2), {rows}), PngFile(IhdrData(2, 2, 8, 2), {gamma, rows})}) {
        const TPixels pixels = Direct(file);
        ASSERT_EQ(pixels.size(), 4u);
        EXPECT_EQ(pixels, Drawn(file));
    }
    for (const char* name : {"basn2c08.png", "basn2c16.png", "basi2c08.png", "basi2c16.png", "g03n2c08.png"}) {
        const TBytes file = ReadFile(SuiteFile(name));
        EXPECT_EQ(Direct(file), Drawn(file)) << name;
    }
}

TEST(PngDirect, PixelsTheDataNeverReachesAreOpaqueBlack) {
    // Two and a half rows of a 2 × 4 picture, then the compressed data end.
    const TBytes file =
        PngFile(IhdrData(2, 4, 8, 2), {IdatChunks({0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12, 0, 13})});
    const TPixels pixels = Direct(file);
    EXPECT_EQ(pixels, Drawn(file));
    EXPECT_EQ(pixels.back(), 0xFF000000u);
}

TEST(PngDirect, DeclinesWhatItCannotWriteExactly) {
    const TBytes rows = IdatChunks(Unfiltered({{10, 20, 30, 1, 2, 3}}));
    const TBytes whole = PngFile(IhdrData(2, 1, 8, 2), {rows});
    const TBytes cases[] = {
        // A transparent colour before the image data, as it belongs, or
        // after it, where a lenient reader still finds it.
        PngFile(IhdrData(2, 1, 8, 2), {TransparentColour(), rows}),
        PngFile(IhdrData(2, 1, 8, 2), {rows, TransparentColour()}),
        // Grey and palette pictures.
        ReadFile(SuiteFile("basn0g08.png")),
        ReadFile(SuiteFile("basn3p08.png")),
        ReadFile(SuiteFile("basn6a08.png")),
        // Headers the reader refuses, and a file cut off before its end.
        PngFile(IhdrData(0, 1, 8, 2), {rows}),
        PngFile(IhdrData(2, 1, 7, 2), {rows}),
        TBytes(whole.begin(), whole.end() - 12),
    };
    for (const TBytes& file : cases) EXPECT_TRUE(Direct(file).empty());
    EXPECT_EQ(Direct(whole).size(), 2u);
}

TEST(PngDirect, ProbeAndSignature) {
    const TBytes file = PngFile(IhdrData(300, 7, 8, 2), {});
    TMemoryStream stream(file);
    const std::optional<TPictureHeader> header = ProbePngHeader(stream);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->Width, 300);
    EXPECT_EQ(header->Height, 7);
    EXPECT_TRUE(IsPngSignature(file));
    EXPECT_FALSE(IsPngSignature(std::span<const uint8_t>(file.data(), 7)));
}

// A 16-bit picture's two planes pass the pixel limit before its 32-bit
// pixels would: the usual road refuses it, so the direct one must decline.
TEST(PngDirect, DeclinesWhereThePlanesPassTheLimit) {
    gdi::SetPixelLimitLog2(10);  // 4 KiB of pixels
    TBytes raw;
    for (int y = 0; y < 30; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), 30 * 6, uint8_t(y));
    }
    const TBytes sixteen = PngFile(IhdrData(30, 30, 16, 2), {IdatChunks(raw)});
    EXPECT_TRUE(Direct(sixteen).empty());
    gdi::SetPixelLimitLog2(gdi::FullPixelLimitLog2);
    EXPECT_EQ(Direct(sixteen).size(), 900u);
}
