// The hue, count and first orders on crafted pictures with ties, and the two
// lists a run writes.

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "analysis/distinct_colors.h"
#include "analysis/palette_lists.h"

namespace {

// The sample as the window keeps it, and the counted table the tool uses.
struct TAnalysed {
    std::unique_ptr<TBitmap32> Sample;
    size_t Distinct = 0;
    std::unique_ptr<TColorTable> Table;
};

TAnalysed Analysed(const std::vector<TColor32>& pixels, int width) {
    TBitmap32 bitmap;
    bitmap.SetSize(width, static_cast<int>(pixels.size()) / width);
    std::copy(pixels.begin(), pixels.end(), bitmap.Bits());
    TAnalysed picture;
    picture.Distinct = static_cast<size_t>(*CreateSampleColorImage(bitmap, picture.Sample));
    picture.Table = std::make_unique<TColorTable>(pixels.size(), TColorTable::TKeep::Counts);
    picture.Table->Add(pixels.data(), pixels.size());
    return picture;
}

std::vector<TColor32> ColorsOf(const TPixelData& pairs) {
    std::vector<TColor32> colors;
    for (const auto& pair : pairs) colors.push_back(pair.Value);
    return colors;
}

std::vector<TColor32> ColorsOf(const TPalette& palette) {
    std::vector<TColor32> colors;
    for (const auto& entry : palette.Entries) colors.push_back(entry.Color);
    return colors;
}

TPaletteLists Lists(const TAnalysed& picture, TPaletteOrder order) {
    return OrderedPaletteLists(*picture.Table, order, true);
}

constexpr TColor32 Red = 0xFFFF0000, DarkRed = 0xFF800000, Pink = 0xFFFF8080, Grey = 0xFF808080, White = 0xFFFFFFFF,
                   Green = 0xFF00FF00, Blue = 0xFF0000FF, Black = 0xFF000000, ClearBlack = 0x00000000,
                   HalfBlack = 0x80000000;

}  // namespace

TEST(PaletteOrder, HueKeysOfThePrimariesAndGreys) {
    const struct {
        TColor32 Color;
        double Hue, Saturation;
    } cases[] = {{Red, 0, 1},          {0xFFFFFF00, 60, 1},  {Green, 120, 1}, {0xFF00FFFF, 180, 1},  {Blue, 240, 1},
                 {0xFFFF00FF, 300, 1}, {0xFFFF0080, 330, 1}, {Grey, 0, 0},    {Pink, 0, 127.0 / 255}};
    for (const auto& c : cases) {
        const THueKey key = HueKeyOf(c.Color);
        EXPECT_NEAR(key.Hue, c.Hue, 0.2) << std::hex << c.Color;
        EXPECT_DOUBLE_EQ(key.Saturation, c.Saturation) << std::hex << c.Color;
    }
}

TEST(PaletteOrder, HueTiesFallBackToSaturationThenLuminosity) {
    // Red and dark red share hue and saturation: the brighter comes first.
    // Pink has red's hue but less saturation; the greys have hue 0 and no
    // saturation, so they lead, brightest first.
    const TAnalysed picture = Analysed({DarkRed, Blue, Red, Grey, Pink, Green, White, DarkRed}, 4);
    EXPECT_EQ(ColorsOf(Lists(picture, TPaletteOrder::Hue).Colors),
              (std::vector<TColor32>{White, Grey, Pink, Red, DarkRed, Green, Blue}));
}

TEST(PaletteOrder, CountTiesKeepTheLuminosityOrder) {
    // Blue and white three times each, red once, grey three times.
    const TAnalysed picture = Analysed({Blue, Red, White, Blue, Grey, White, Grey, Blue, White, Grey}, 10);
    const TPaletteLists lists = Lists(picture, TPaletteOrder::Count);
    EXPECT_EQ(ColorsOf(lists.Colors), (std::vector<TColor32>{White, Grey, Blue, Red}));
    // The strip files' zero row counts no pixel: last.
    EXPECT_EQ(ColorsOf(lists.Pairs), (std::vector<TColor32>{White, Grey, Blue, Red, ClearBlack}));
    std::vector<uint64_t> counts;
    for (const TPaletteEntry& entry : lists.Colors.Entries) counts.push_back(entry.Count);
    EXPECT_EQ(counts, (std::vector<uint64_t>{3, 3, 3, 1}));
}

TEST(PaletteOrder, FirstFollowsThePicture) {
    const TAnalysed picture = Analysed({Grey, Grey, Blue, Black, Red, Blue, ClearBlack, Grey}, 4);
    const TPaletteLists lists = Lists(picture, TPaletteOrder::First);
    EXPECT_EQ(ColorsOf(lists.Colors), (std::vector<TColor32>{Grey, Blue, Black, Red, ClearBlack}));
    // The palette bitmap's entries: one for all black colours.
    EXPECT_EQ(ColorsOf(lists.Pairs), (std::vector<TColor32>{Grey, Blue, Black, Red}));
}

TEST(PaletteOrder, EveryBlackColourOnceAndNoZeroFilling) {
    // Three blacks of different alpha, in this order of first occurrence.
    const TAnalysed picture = Analysed({White, HalfBlack, Black, White, ClearBlack, Red, Red, Red}, 4);
    const TPaletteLists lists = Lists(picture, TPaletteOrder::Luminosity);
    EXPECT_EQ(ColorsOf(lists.Pairs), (std::vector<TColor32>{White, Red, HalfBlack}));
    EXPECT_EQ(ColorsOf(lists.Colors), (std::vector<TColor32>{White, Red, HalfBlack, Black, ClearBlack}));

    // Without a black colour, the bitmap's list ends with the sample's zero
    // filling, which is no colour of the picture.
    const TAnalysed noBlack = Analysed({White, Red, Red, Red}, 2);
    const TPaletteLists noBlackLists = Lists(noBlack, TPaletteOrder::Luminosity);
    EXPECT_EQ(ColorsOf(noBlackLists.Pairs), (std::vector<TColor32>{White, Red, ClearBlack}));
    EXPECT_EQ(ColorsOf(noBlackLists.Colors), (std::vector<TColor32>{White, Red}));

    // Every pixel a colour of its own: no filling, so no such entry.
    const TAnalysed everyPixel = Analysed({White, Red, Pink, Blue}, 2);
    EXPECT_EQ(ColorsOf(Lists(everyPixel, TPaletteOrder::Luminosity).Pairs),
              (std::vector<TColor32>{White, Pink, Red, Blue}));
    EXPECT_EQ(ColorsOf(Lists(everyPixel, TPaletteOrder::First).Pairs), (std::vector<TColor32>{White, Red, Pink, Blue}));
    // The exact palette says so, for those who list its strip rows.
    EXPECT_FALSE(ExactPalette(*everyPixel.Table).ZeroRow);
    EXPECT_TRUE(ExactPalette(*noBlack.Table).ZeroRow);
    EXPECT_TRUE(Lists(noBlack, TPaletteOrder::First).Colors.ZeroRow);
}

TEST(PaletteOrder, LuminosityIsExactlyTheQuickSortOrder) {
    std::mt19937 random(7);
    std::vector<TColor32> pixels(64 * 64);
    // Few distinct values so that many luminosities fall within the tolerance.
    for (TColor32& pixel : pixels) pixel = 0xFF000000 | ((random() % 40) * 0x010101 + random() % 3);
    const TAnalysed picture = Analysed(pixels, 64);
    TPixelData expected = CollectLuminosityPairs(*picture.Sample, picture.Distinct);
    SortByLuminosity(expected);
    const TPaletteLists lists = Lists(picture, TPaletteOrder::Luminosity);
    EXPECT_EQ(ColorsOf(lists.Pairs), ColorsOf(expected));
    EXPECT_EQ(lists.Colors.Entries.size(), picture.Distinct);
}
