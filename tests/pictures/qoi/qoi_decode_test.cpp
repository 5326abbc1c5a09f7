// Decodes compared byte for byte with the libqoi header's own decoder.

#include <gtest/gtest.h>

#include <algorithm>

#include "pictures/qoi/qoi_reader.h"
#include "qoi_test_files.h"

namespace {

// Holds the reader to the reference decoder, which must accept the file first. The alpha flag must
// be set exactly when the reference reports 4 channels, and the orientation must be 1.
// WithChannels narrows the reader's RGBA to the reference's channel count before comparing, so an
// empty FirstDifference means every byte agrees.
void ExpectSameAsReference(const std::string& name, const TBytes& file) {
    const TReferenceDecode want = DecodeWithReference(file);
    ASSERT_TRUE(want.Ok) << name << ": the reference refused the file";
    const TRgbaPixels have = DecodeQoi(file);
    EXPECT_EQ(have.Width, want.Width) << name;
    EXPECT_EQ(have.Height, want.Height) << name;
    EXPECT_EQ(have.HasAlpha, want.Channels == 4) << name;
    EXPECT_EQ(have.Orientation, 1) << name;
    EXPECT_EQ(FirstDifference(WithChannels(have.Rgba, want.Channels), want.Pixels, want.Channels), "") << name;
    // Narrowing to 3 channels drops alpha, so a 3-channel file also needs its alpha checked
    // directly: every fourth byte, starting at index 3, must be 255.
    if (want.Channels == 3) {
        for (size_t i = 3; i < have.Rgba.size(); i += 4) ASSERT_EQ(have.Rgba[i], 255) << name << ": pixel " << i / 4;
    }
}

// The reference encoder writes each file, so both decoders read identical bytes, and the patterns
// steer the encoder towards runs, index hits, small and luma differences and alpha changes.
TEST(QoiDecode, EncodedPatternsMatchTheReference) {
    const struct {
        const char* Name;
        int Width, Height, Channels;
        TPattern Pattern;
    } cases[] = {
        {"runs longer than 62 pixels", 300, 5, 4, TPattern::LongRuns},
        {"repeated colours hit the index", 37, 23, 4, TPattern::Repeats},
        {"small steps, 3 channels", 37, 23, 3, TPattern::SmallSteps},
        {"luma steps, 3 channels", 37, 23, 3, TPattern::LumaSteps},
        {"alpha changes", 37, 23, 4, TPattern::AlphaChanges},
        {"noise, 3 channels", 19, 11, 3, TPattern::Noise},
        {"noise, 4 channels", 19, 11, 4, TPattern::Noise},
        {"every operation mixed", 64, 64, 4, TPattern::Mixed},
        {"every operation mixed, 3 channels", 64, 64, 3, TPattern::Mixed},
        {"one pixel", 1, 1, 4, TPattern::Noise},
        {"one column", 1, 400, 4, TPattern::Mixed},
    };
    // The seed grows by one per case, so no two cases share their pixels.
    uint32_t seed = 1;
    for (const auto& c : cases) {
        const TBytes rgba = PatternPixels(c.Pattern, c.Width * c.Height, seed++);
        const TBytes file = EncodeWithReference(WithChannels(rgba, c.Channels), c.Width, c.Height, c.Channels);
        ASSERT_FALSE(file.empty()) << c.Name;
        ExpectSameAsReference(c.Name, file);
    }
}

// Operations no encoder of the reference writes, or writes rarely.
TEST(QoiDecode, HandWrittenOperationsMatchTheReference) {
    // Each case is a single row of Width pixels, built as the header plus these operations by
    // QoiFile. In "differences wrap around", red 255 with a difference of +1 becomes 0 and green 0
    // with −2 becomes 254, and the reference must agree.
    const struct {
        const char* Name;
        uint32_t Width;
        uint8_t Channels;
        TBytes Operations;
    } cases[] = {
        {"a run first repeats the opening black, filed in the index like any colour",
         4,
         4,
         {0xC0 /* run of 1 */, 0x35 /* slot 53: opaque black */, 0x07 /* slot 7: never filled */, 0x35}},
        {"an RGBA operation in a 3-channel file feeds the index only",
         3,
         3,
         {0xFF, 10, 20, 30, 40, 0xFE, 1, 2, 3, 0x0C /* slot 12: (10, 20, 30, 40) */}},
        {"differences wrap around",
         3,
         4,
         {0xFE, 255, 0, 1, 0x40 | 3 << 4 | 0 << 2 | 1 /* red +1, green -2, blue -1 */, 0x80 /* green -32 */,
          0xF0 /* red 7 above green, blue 8 below */}},
        {"colours differing only by alpha take different slots",
         3,
         4,
         {0xFF, 1, 2, 3, 4, 0xFF, 1, 2, 3, 200, 0x0E /* slot 14: (1, 2, 3, 4) */}},
        {"a run past the last pixel ends the picture", 2, 4, {0xFE, 9, 9, 9, 0xFD /* run of 62 */}},
        {"index hits twice in a row", 3, 4, {0xFE, 5, 6, 7, 0x13 /* slot 19: (5, 6, 7, 255) */, 0x13}},
    };
    for (const auto& c : cases) ExpectSameAsReference(c.Name, QoiFile(c.Width, 1, c.Channels, c.Operations));
}

}  // namespace
