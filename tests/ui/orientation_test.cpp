// Pictures turned for the screen as their orientation tag asks: the turn of
// each of the eight orientations, and where the image control draws a
// turned picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QImage>

#include "tests/ui/qt_test_environment.h"
#include "tests/ui/source_image_control.h"
#include "ui/image_control.h"
#include "ui/orientation.h"

namespace {

// Stored as   a b c   each letter a colour of its own.
//             d e f
constexpr char Letters[] = "abcdef";

uint32_t ColourOf(int letter) { return 0xFF000000u | uint32_t(40 * (letter + 1)) << 16 | 0x1020u; }

std::vector<uint32_t> StoredPixels() {
    std::vector<uint32_t> pixels;
    for (int letter = 0; letter < 6; ++letter) pixels.push_back(ColourOf(letter));
    return pixels;
}

QImage StoredImage() {
    QImage image(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) image.setPixel(x, y, ColourOf(y * 3 + x));
    return image;
}

// The letters of an image, row by row, rows separated by "/".
std::string Layout(const QImage& image) {
    std::string layout;
    for (int y = 0; y < image.height(); ++y) {
        if (y > 0) layout += '/';
        for (int x = 0; x < image.width(); ++x) {
            char letter = '?';
            for (int i = 0; i < 6; ++i)
                if (image.pixel(x, y) == ColourOf(i)) letter = Letters[i];
            layout += letter;
        }
    }
    return layout;
}

// The eight orientations of a photo's tag, as the tag defines them: where
// the stored top row and left column end up.
const struct {
    int Orientation;
    const char* Shown;
} Turns[] = {
    {1, "abc/def"},   // as stored
    {2, "cba/fed"},   // mirrored left to right
    {3, "fed/cba"},   // half a turn
    {4, "def/abc"},   // mirrored top to bottom
    {5, "ad/be/cf"},  // transposed: the top row becomes the left column
    {6, "da/eb/fc"},  // a quarter turn clockwise
    {7, "fc/eb/da"},  // transversed
    {8, "cf/be/ad"},  // a quarter turn counter-clockwise
    {0, "abc/def"},   // no valid tag: as stored
    {9, "abc/def"},
};

}  // namespace

TEST(Orientation, EachTagTurnsThePictureAsItsDefinitionSays) {
    for (const auto& turn : Turns)
        EXPECT_EQ(Layout(Oriented(StoredImage(), turn.Orientation)), turn.Shown) << turn.Orientation;
    EXPECT_TRUE(Oriented(QImage(), 6).isNull());
}

TEST(Orientation, TurnedPicturesAreFittedByTheirShownSize) {
    const struct {
        int Orientation;
        QSize Stored, Bounds, Want;
    } cases[] = {
        {1, {6000, 4000}, {200, 100}, {150, 100}},
        {6, {6000, 4000}, {200, 100}, {100, 66}},  // shown 66 × 100
        {8, {300, 100}, {200, 200}, {200, 66}},    // shown 66 × 200
        {5, {40, 30}, {200, 200}, {40, 30}},       // never enlarged
    };
    for (const auto& row : cases)
        EXPECT_EQ(FitWithinOriented(row.Stored, row.Orientation, row.Bounds), row.Want) << row.Orientation;
}

TEST(Orientation, TheImageControlDrawsShownPixelsTurned) {
    TSourceImageControl control;
    TImage& image = control.Image;
    const std::vector<uint32_t> pixels = StoredPixels();
    for (const auto& turn : Turns) {
        image.ShowPixels(pixels.data(), 3, 2, turn.Orientation);
        EXPECT_EQ(Layout(image.Shown()), turn.Shown) << turn.Orientation;
        EXPECT_EQ(image.SourceSize(), image.Shown().size()) << turn.Orientation;  // small: shown as it is
    }
    // Placed and sized by the shape shown.
    image.ShowPixels(pixels.data(), 3, 2, 6);
    EXPECT_EQ(image.DestinationRect(), Rect(271, 203, 273, 206));
    const std::vector<uint32_t> large(size_t{1090} * 820, 0xFF102030u);
    image.ShowPixels(large.data(), 1090, 820, 8);
    EXPECT_EQ(image.DestinationRect(), Rect(118, 0, 426, 410));
    EXPECT_EQ(image.Shown().size(), QSize(308, 410));
}
