// Files made by the encoder and held byte for byte to the reference
// decoder's output; damage refused.

#include <gtest/gtest.h>

#include "pictures/heif/heif_reader.h"
#include "tests/support/isobmff_reader_checks.h"

namespace {

const TIsobmffReader Heif = {"HEIF", IsHeifSignature, ProbeHeifHeader, DecodeHeif};

struct THeifCase {
    const char* Name;
    const char* Source;
    const char* Options;  // the encoder's
    bool WantAlpha;
};

const THeifCase ReferenceCases[] = {
    {"8-bit 4:2:0, opaque", "opaque8", "-q 50", false},
    {"8-bit 4:2:0, alpha", "alpha8", "-q 50", true},
    {"8-bit 4:4:4, opaque", "opaque8", "-q 50 -p chroma=444", false},
    {"8-bit limited range", "opaque8", "-q 50 --full_range_flag=0", false},
    {"lossless RGB, alpha", "alpha8", "-L -p chroma=444 --matrix_coefficients=0", true},
    {"premultiplied alpha", "alpha8", "-q 50 --premultiplied-alpha", true},
    {"10-bit 4:2:0, opaque", "opaque16", "-b 10 -q 50", false},
    {"10-bit 4:2:2, alpha", "alpha16", "-b 10 -q 50 -p chroma=422", true},
    {"12-bit 4:4:4, opaque", "opaque16", "-b 12 -q 50 -p chroma=444", false},
};

// The reference decoder writes deeper samples to a 16-bit PNG shifted up
// unscaled (a 10-bit v as v << 6); libheif's own 8-bit output drops the low
// bits, so the high byte of each PNG sample is what the reader must give,
// where ImageMagick's rounding to 8 bits would differ.
TEST(HeifReader, DecodesAsTheReferenceDecoderEveryKindOfFile) {
    const TTemporaryFolder folder;
    const std::string file = folder.Path("case.heic"), reference = folder.Path("reference.png");
    for (const THeifCase& c : ReferenceCases) {
        SCOPED_TRACE(c.Name);
        const TFileBytes bytes = Encoded(std::string("heif-enc ") + c.Options + " -o %out %in", c.Source, file);
        RunTool("heif-convert --quiet " + ShellQuoted(file) + " " + ShellQuoted(reference), file + ".log");
        ExpectLikeReference(Heif, bytes, HighByteRgba(reference), c.WantAlpha);
    }
}

// The encoder writes the odd-sized picture as a grid of one tile, whose
// canvas the 'idat' box gives: version, flags, rows and columns less one,
// then 16-bit width and height. libheif allocates the canvas it says before
// anything else could see it.
TEST(HeifReader, RefusesDamagedFilesQuicklyAndCheaply) {
    const TTemporaryFolder folder;
    const TFileBytes file = Encoded("heif-enc -q 50 -o %out %in", "alpha8", folder.Path("a.heic"));
    const size_t canvas = BoxTypeAt(file, "idat") + 8;
    std::vector<TDamagedFile> damage = DamagedFiles(file);
    damage.push_back({"grid canvas of 65535 x 65520 behind a small size", WithBig32(file, canvas, 0xFFFFFFF0)});
    damage.push_back({"grid canvas of 32767 x 32767 behind a small size", WithBig32(file, canvas, 0x7FFF7FFF)});
    for (const TDamagedFile& damaged : damage) ExpectRefused(Heif, damaged);
    TMemoryStream huge(WithSpatialExtents(file, 100000, 100000));
    EXPECT_EQ(ProbeHeifHeader(huge), std::nullopt);
}

TEST(HeifReader, ClaimsHeifFilesAndNoAvifOrOtherFiles) {
    const TTemporaryFolder folder;
    for (const char* encoder : {"avifenc --min 20 --max 30 %in %out", "heif-enc -A -q 50 -o %out %in"})
        EXPECT_FALSE(IsHeifSignature(Cut(Encoded(encoder, "alpha8", folder.Path("a.avif")), 16))) << encoder;
    for (const TOtherSignature& other : OtherSignatures()) EXPECT_FALSE(IsHeifSignature(other.Head)) << other.Name;
}

}  // namespace
