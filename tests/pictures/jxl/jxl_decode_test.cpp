// Decodes compared byte for byte with djxl's 8-bit decode of the same file.

#include <gtest/gtest.h>

#include "jxl_test_tools.h"
#include "pictures/jxl/jxl_reader.h"

namespace {

using JxlDecode = JxlToolsTest;

// Each source is encoded with cjxl's options, then decoded both by djxl and by DecodeJxl. Size,
// alpha flag and every RGBA byte must agree.
TEST_F(JxlDecode, MatchesTheReferenceDecoder) {
    const struct {
        const char* Name;
        TSource Source;
        const char* Options;
    } cases[] = {
        {"lossless, 8 bits", TSource::Rgb8, "-d 0"},
        {"lossy, 8 bits", TSource::Rgb8, "-d 1"},
        {"lossless, 8 bits with alpha", TSource::Rgba8, "-d 0"},
        {"lossy, 8 bits with alpha", TSource::Rgba8, "-d 1"},
        {"lossless, 16 bits", TSource::Rgb16, "-d 0"},
        {"lossy, 16 bits", TSource::Rgb16, "-d 1"},
        {"lossless, 16 bits with alpha", TSource::Rgba16, "-d 0"},
        {"lossy, 16 bits with alpha", TSource::Rgba16, "-d 1"},
        {"lossless, floating point", TSource::Float, "-d 0"},
        {"lossy, floating point", TSource::Float, "-d 1"},
        {"lossy, grey", TSource::Grey8, "-d 1"},
        {"lossless, grey with alpha", TSource::GreyAlpha8, "-d 0"},
        {"lossy modular", TSource::Rgba8, "-d 2 -m 1"},
        {"progressive", TSource::Rgb8, "-d 1 -p"},
        {"bare codestream", TSource::Rgba16, "-d 0 --container=0"},
        {"container", TSource::Rgb8, "-d 1 --container=1"},
        {"animation's first frame", TSource::Animation, "-d 0"},
        {"recompressed JPEG", TSource::Jpeg, "--lossless_jpeg=1"},
        {"JPEG encoded anew", TSource::Jpeg, "--lossless_jpeg=0 -d 1"},
    };
    for (const auto& c : cases) {
        // The trace names the case in every failure inside this loop, including an ASSERT, which
        // ends the whole test at the first failed case.
        SCOPED_TRACE(c.Name);
        const TBytes file = Encode(MakeSource(c.Source), c.Options);
        ASSERT_FALSE(file.empty());
        // The sources for which djxl is asked to keep alpha. ReferenceDecode picks PAM output for
        // them and PPM for the rest.
        const bool alpha = c.Source == TSource::Rgba8 || c.Source == TSource::Rgba16 ||
                           c.Source == TSource::GreyAlpha8 || c.Source == TSource::Animation;
        const TReferencePicture want = ReferenceDecode(file, alpha);
        ASSERT_FALSE(want.Rgba.empty());
        const TRgbaPixels have = DecodeJxl(file);
        EXPECT_EQ(have.Width, want.Width);
        EXPECT_EQ(have.Height, want.Height);
        EXPECT_EQ(have.HasAlpha, want.HasAlpha);
        // Only a JPEG source can carry an EXIF orientation, and MakeSource is called here with its
        // default of 1.
        EXPECT_EQ(have.Orientation, 1);
        // Without alpha the reference's alpha is 255, which is what ours must be too.
        EXPECT_EQ(FirstDifference(have.Rgba, want.Rgba), "");
    }
}

// The rows stay as stored; turned as Orientation says, they are what djxl
// shows.
TEST_F(JxlDecode, OrientationIsToldNotApplied) {
    // For each of the eight orientations, a recompressed JPEG carries that EXIF orientation. Our
    // decode must report the number and keep the rows as stored, and turning them with Oriented
    // must give djxl's shown picture.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        const TBytes file = Encode(MakeSource(TSource::Jpeg, orientation), "--lossless_jpeg=1");
        ASSERT_FALSE(file.empty());
        const TReferencePicture shown = ReferenceDecode(file, false);
        ASSERT_FALSE(shown.Rgba.empty());
        const TRgbaPixels have = DecodeJxl(file);
        EXPECT_EQ(have.Orientation, orientation);
        // The stored size stays 37 x 23 even for orientations 5 to 8, where djxl shows 23 x 37.
        EXPECT_EQ(have.Width, 37);
        EXPECT_EQ(have.Height, 23);
        EXPECT_EQ(FirstDifference(Oriented(have.Rgba, have.Width, have.Height, orientation), shown.Rgba), "");
    }
}

}  // namespace
