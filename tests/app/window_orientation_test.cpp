// Photos tagged with an orientation are shown upright, in the window and in
// the open dialog's preview, as ImageMagick turns them; the window still
// counts and keeps their pixels in stored order.
#include <cstdio>
#include <optional>

#include <QImage>

#include "app/preview.h"
#include "tests/app/window_test_support.h"
#include "tests/support/tagged_photos.h"

namespace {

// How ImageMagick is to decode a JPEG file as the preview decodes it: the
// fast way; and as the window does.
const std::string PreviewDecoding = "-define jpeg:dct-method=ifast";
const std::string WindowDecoding = "-define jpeg:dct-method=float";

// True when `picture` equals the part of `image` it covers at `at`, the
// fourth byte aside.
bool SameAt(const QImage& image, const QImage& picture, QPoint at) {
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (((image.pixel(at.x() + x, at.y() + y) ^ picture.pixel(x, y)) & 0xFFFFFFu) != 0) return false;
    return true;
}

bool Same(const QImage& have, const QImage& want) { return have.size() == want.size() && SameAt(have, want, {0, 0}); }

// Where `picture` lies within `shot`.
std::optional<QPoint> Find(const QImage& shot, const QImage& picture) {
    for (int y = 0; y + picture.height() <= shot.height(); ++y)
        for (int x = 0; x + picture.width() <= shot.width(); ++x)
            if (SameAt(shot, picture, {x, y})) return QPoint(x, y);
    return std::nullopt;
}

QImage LoadImage(const std::string& path) {
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

std::string SizeOf(const QImage& image) {
    return std::to_string(image.width()) + " x " + std::to_string(image.height());
}

}  // namespace

TEST(PhotoOrientation, PreviewsShowEveryOrientationOfEveryFormatUpright) {
    const TTaggedPhotos photos;
    for (const std::string extension : {"jpg", "tif", "png", "webp"}) {
        for (int orientation = 1; orientation <= 8; ++orientation) {
            const std::string what = extension + " " + OrientationName(orientation);
            // The tag as another reader finds it (ImageMagick reads no PNG or WebP tag).
            if (extension == "jpg" || extension == "tif") {
                ASSERT_EQ(photos.TagReadBack(extension, orientation), OrientationName(orientation)) << what;
            }
            const QImage preview = DecodePreview(photos.Path(extension, orientation), {200, 200});
            const QImage upright = LoadImage(photos.Upright(extension, orientation, PreviewDecoding));
            EXPECT_TRUE(Same(preview, upright))
                << what << ": " << SizeOf(preview) << " shown, " << SizeOf(upright) << " upright";
        }
    }
}

TEST(PhotoOrientation, TagsOutOfRangeLeavePicturesAsStored) {
    const TTaggedPhotos photos;
    TTemporaryFolder folder;
    // The TIFF tag's value, a short in the first two bytes of its entry's
    // value field, in the little-endian file ImageMagick writes here.
    std::vector<uint8_t> tiff = ReadFileBytes(photos.Path("tif", 6));
    ASSERT_EQ(tiff.at(0), 'I');
    const size_t directory = tiff.at(4) | size_t{tiff.at(5)} << 8;
    for (size_t entry = directory + 2; entry + 12 <= tiff.size(); entry += 12)
        if (tiff[entry] == 0x12 && tiff[entry + 1] == 0x01) {
            tiff[entry + 8] = 9;
            break;
        }
    WriteFileBytes(folder.Path("nine.tif"), tiff);
    WriteFileBytes(folder.Path("nine.jpg"), JpegTagged(ReadFileBytes(photos.Path("jpg", 0)), 9));
    for (const std::string extension : {"tif", "jpg"}) {
        const QImage preview = DecodePreview(folder.Path("nine." + extension), {200, 200});
        EXPECT_TRUE(Same(preview, LoadImage(photos.Upright(extension, 1, PreviewDecoding)))) << extension;
    }
}

TEST_F(WindowTest, TaggedPhotosAreShownTurnedButCountedAsStored) {
    const TTaggedPhotos photos;
    auto window = MakeWindow();
    const auto pixels = [&window] {
        const TBitmap32& bmp32 = *window->BMP32;
        return std::vector<uint32_t>(bmp32.Bits(), bmp32.Bits() + size_t(bmp32.Width()) * size_t(bmp32.Height()));
    };
    for (const char* extension : {"jpg", "png"}) {
        Load(*window, photos.Path(extension, 0));
        const std::vector<uint32_t> stored = pixels();
        const std::string count = window->PanelColorCount->Caption();
        EXPECT_EQ(window->imgSource->SourceSize(), QSize(37, 23)) << extension;
        Load(*window, photos.Path(extension, 6));
        EXPECT_EQ(window->imgSource->SourceSize(), QSize(23, 37)) << extension;
        EXPECT_EQ(window->PanelColorCount->Caption(), count) << extension;
        EXPECT_TRUE(pixels() == stored) << extension;
    }
    EXPECT_TRUE(FDialogs->Shown().empty());
}

TEST(PhotoOrientation, TheWindowAndTheOpenDialogShowQuarterTurnsUpright) {
    const TTaggedPhotos photos;
    TTemporaryFolder folder;
    const struct {
        const char* Mode;
        std::string Decoding;
    } modes[] = {{"--screenshot", WindowDecoding}, {"--screenshot-open-dialog", PreviewDecoding}};
    for (const auto& [mode, decoding] : modes) {
        for (int orientation : {6, 8}) {
            const std::string what = std::string(mode) + " " + OrientationName(orientation);
            const std::string shot = folder.Path("shot.png");
            std::remove(shot.c_str());
            RunTool(ShellQuoted(TW_WINDOW_PROGRAM) + " " + mode + " " + ShellQuoted(photos.Path("jpg", orientation)) +
                        " " + ShellQuoted(shot),
                    shot + ".log");
            const QImage upright = LoadImage(photos.Upright("jpg", orientation, decoding));
            EXPECT_TRUE(Find(LoadImage(shot), upright)) << what;
        }
    }
}
