// Pictures made by the encoders at test time, decoded by the reader and by
// the reference decoders, byte for byte.

#include <gtest/gtest.h>

#include "base/stream.h"
#include "tests/pictures/exif_bytes.h"
#include "pictures/webp/webp_frames.h"
#include "pictures/webp/webp_reader.h"
#include "webp_test_support.h"

namespace {

struct TStillCase {
    const char* Name;
    int Width, Height;
    TAlpha Alpha;
    const char* Options;
    TBytes Exif;  // none when empty
    int Orientation;
};

// The header, the frame count and the frames must agree with the reference.
void ExpectSameStory(const TBytes& file, const TReference& want, int orientation, bool shownOnly,
                     const std::string& name) {
    EXPECT_TRUE(IsWebpSignature(std::span(file).first(16))) << name;
    TMemoryStream stream(file);
    const std::optional<TPictureHeader> header = ProbeWebpHeader(stream);
    EXPECT_TRUE(header && header->Width == want.Width && header->Height == want.Height) << name;
    EXPECT_EQ(WebpFrameCount(file), int64_t(want.Frames.size())) << name;
    size_t frame = 0;
    DecodeWebpFrames(file, [&](const TRgbaPixels& canvas) {
        EXPECT_TRUE(canvas.Width == want.Width && canvas.Height == want.Height) << name;
        EXPECT_EQ(canvas.Orientation, orientation) << name;
        if (frame < want.Frames.size()) {
            EXPECT_EQ(Difference(canvas.Rgba, want.Frames[frame], shownOnly), "") << name;
        }
        ++frame;
    });
    EXPECT_EQ(frame, want.Frames.size()) << name;
}

TEST(WebpStill, DecodesAsDwebpDoes) {
    const TStillCase cases[] = {
        {"lossy, opaque", 37, 23, TAlpha::Opaque, "-q 80", {}, 1},
        {"lossy, alpha", 37, 23, TAlpha::Fading, "-q 80", {}, 1},
        {"lossy, lossy alpha", 37, 23, TAlpha::Fading, "-q 80 -alpha_q 40", {}, 1},
        {"lossy, one pixel", 1, 1, TAlpha::Opaque, "-q 80", {}, 1},
        {"lossy, alpha, odd and narrow", 3, 61, TAlpha::Patches, "-q 80", {}, 1},
        {"lossless, opaque", 37, 23, TAlpha::Opaque, "-lossless", {}, 1},
        {"lossless, alpha, invisible colours kept", 37, 23, TAlpha::Fading, "-lossless -exact", {}, 1},
        {"lossless, alpha, wide", 301, 5, TAlpha::Patches, "-lossless -exact", {}, 1},
        {"lossy, EXIF big endian", 37, 23, TAlpha::Opaque, "-q 80", ExifWithOrientation(true, 6), 6},
        {"lossless, alpha, EXIF after Exif\\0\\0", 37, 23, TAlpha::Fading, "-lossless -exact",
         WithExifPrefix(ExifWithOrientation(false, 8)), 8},
        {"lossy, EXIF without orientation", 37, 23, TAlpha::Opaque, "-q 80", ExifBlock(false, {{0x0110, 6}}), 1},
    };
    TTempFolder folder;
    int seed = 0;
    for (const TStillCase& c : cases) {
        std::string webp = MakeWebp(folder, c.Width, c.Height, c.Alpha, ++seed, c.Options);
        if (!c.Exif.empty()) webp = WithExif(webp, c.Exif);
        const TReference want = DwebpDecode(webp);
        const TBytes file = FileBytes(webp);
        const TRgbaPixels have = DecodeWebp(file);
        EXPECT_TRUE(have.Width == want.Width && have.Height == want.Height) << c.Name;
        EXPECT_EQ(Difference(have.Rgba, want.Frames[0]), "") << c.Name;
        EXPECT_EQ(have.HasAlpha, c.Alpha != TAlpha::Opaque) << c.Name;
        EXPECT_EQ(have.Orientation, c.Orientation) << c.Name;
        ExpectSameStory(file, want, c.Orientation, false, c.Name);
    }
}

// ImageMagick's coalescing differs from libwebp only where nothing shows:
// it keeps the colours under pixels a disposal cleared, where libwebp leaves
// transparent black. It blends partial alpha with its own rounding and
// ignores a frame's no-blend flag, so every frame here blends, those drawn
// over others have all-or-nothing alpha, and colours are compared where
// alpha is not zero; alpha everywhere.
TEST(WebpAnimation, EveryFrameAsImageMagickCoalescesIt) {
    const struct {
        const char* Name;
        const char* FrameOptions;
        int Orientation;  // an EXIF block when not 1
    } cases[] = {
        {"lossless frames", "-lossless -exact", 1},
        {"lossy frames, EXIF orientation", "-q 80", 5},
    };
    for (const auto& c : cases) {
        TTempFolder folder;
        // The first frame short of the canvas's right and bottom edges, the
        // second disposed to the background after showing, the third over
        // both.
        const std::string first = MakeWebp(folder, 32, 24, TAlpha::Fading, 1, c.FrameOptions);
        const std::string second = MakeWebp(folder, 20, 16, TAlpha::Patches, 3, c.FrameOptions);
        const std::string third = MakeWebp(folder, 24, 20, TAlpha::Patches, 4, c.FrameOptions);
        std::string webp = folder.Path("animation.webp");
        Shell("webpmux -frame " + Quoted(first) + " +100+0+0+0+b -frame " + Quoted(second) + " +100+10+6+1+b -frame " +
              Quoted(third) + " +100+16+10+0+b -o " + Quoted(webp));
        if (c.Orientation != 1) webp = WithExif(webp, ExifWithOrientation(false, uint16_t(c.Orientation)));
        const TReference want = CoalescedFrames(folder, webp);
        ASSERT_EQ(want.Frames.size(), 3u) << c.Name;
        const TBytes file = FileBytes(webp);
        const TRgbaPixels shown = DecodeWebp(file);
        EXPECT_TRUE(shown.Width == want.Width && shown.Height == want.Height) << c.Name;
        EXPECT_EQ(Difference(shown.Rgba, want.Frames[0], true), "") << c.Name;
        EXPECT_TRUE(shown.HasAlpha) << c.Name;
        EXPECT_EQ(shown.Orientation, c.Orientation) << c.Name;
        ExpectSameStory(file, want, c.Orientation, true, c.Name);
    }
}

}  // namespace
