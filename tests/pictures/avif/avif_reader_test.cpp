// Files made by the encoders and held byte for byte to the reference
// decoder's 8-bit output; the orientation its boxes give; damage refused.

#include <gtest/gtest.h>

#include <fstream>

#include "pictures/avif/avif_reader.h"
#include "tests/support/isobmff_reader_checks.h"

namespace {

const TIsobmffReader Avif = {"AVIF", IsAvifSignature, ProbeAvifHeader, DecodeAvif};

struct TAvifCase {
    const char* Name;
    const char* Sources;  // one per frame
    const char* Encoder;
    bool WantAlpha;
};

const TAvifCase ReferenceCases[] = {
    {"lossless, alpha", "alpha8", "avifenc -l %in %out", true},
    {"8-bit 4:4:4, opaque", "opaque8", "avifenc --min 20 --max 30 --yuv 444 %in %out", false},
    {"8-bit 4:2:0, opaque", "opaque8", "avifenc --min 20 --max 30 --yuv 420 %in %out", false},
    {"8-bit 4:2:2, alpha", "alpha8", "avifenc --min 20 --max 30 --yuv 422 %in %out", true},
    {"8-bit monochrome", "opaque8", "avifenc --min 20 --max 30 --yuv 400 %in %out", false},
    {"10-bit 4:2:0, opaque", "opaque16", "avifenc -d 10 --min 20 --max 30 --yuv 420 %in %out", false},
    {"10-bit 4:2:0, alpha", "alpha16", "avifenc -d 10 --min 20 --max 30 --yuv 420 %in %out", true},
    {"10-bit 4:2:0, limited range", "opaque16", "avifenc -d 10 -r l --min 20 --max 30 --yuv 420 %in %out", false},
    {"10-bit monochrome", "opaque16", "avifenc -d 10 --min 20 --max 30 --yuv 400 %in %out", false},
    {"12-bit 4:2:2, opaque", "opaque16", "avifenc -d 12 --min 20 --max 30 --yuv 422 %in %out", false},
    {"12-bit 4:4:4, lossy alpha", "alpha16", "avifenc -d 12 --min 10 --max 20 --minalpha 10 --maxalpha 20 %in %out",
     true},
    {"premultiplied alpha", "alpha8", "avifenc -p --min 10 --max 20 %in %out", true},
    // The encoder gives every sequence an alpha track, opaque or not.
    {"sequence, its first frame", "opaque8 second8", "avifenc --min 20 --max 30 %in %out", true},
    {"written by the HEIF library", "alpha8", "heif-enc -A -q 50 -o %out %in", true},
};

TEST(AvifReader, DecodesAsTheReferenceDecoderEveryKindOfFile) {
    const TTemporaryFolder folder;
    const std::string file = folder.Path("case.avif"), reference = folder.Path("reference.png");
    for (const TAvifCase& c : ReferenceCases) {
        SCOPED_TRACE(c.Name);
        const TFileBytes bytes = Encoded(c.Encoder, c.Sources, file);
        RunTool("avifdec -d 8 " + ShellQuoted(file) + " " + ShellQuoted(reference), file + ".log");
        ExpectLikeReference(Avif, bytes, HighByteRgba(reference), c.WantAlpha);
    }
}

// The orientation tag's names as ImageMagick knows them, by value.
const char* const OrientationNames[] = {"",        "TopLeft",  "TopRight",    "BottomRight", "BottomLeft",
                                        "LeftTop", "RightTop", "RightBottom", "LeftBottom"};

// Our stored rows turned by ImageMagick as our Orientation says, against the
// HEIF library's decode, which turns them itself. Lossless files, so that
// the two libraries' colour conversions agree exactly.
TEST(AvifReader, OrientationShowsThePictureAsTheBoxesDo) {
    const TTemporaryFolder folder;
    const std::string file = folder.Path("turned.avif"), ours = folder.Path("ours.rgba");
    const std::string shown = folder.Path("shown.png"), reference = folder.Path("reference.png");
    const std::vector<uint8_t> stored = HighByteRgba(SourcePictures().Path("opaque8.png"));
    for (const char* boxes : {"--irot 1", "--irot 2", "--irot 3", "--imir 0", "--imir 1", "--irot 1 --imir 0",
                              "--irot 1 --imir 1", "--irot 2 --imir 1", "--irot 3 --imir 0"}) {
        SCOPED_TRACE(boxes);
        const TRgbaPixels pixels =
            DecodeAvif(Encoded(std::string("avifenc -l ") + boxes + " %in %out", "opaque8", file));
        ASSERT_TRUE(SameRgba(pixels, stored));
        ASSERT_TRUE(pixels.Orientation >= 1 && pixels.Orientation <= 8) << pixels.Orientation;
        std::ofstream(ours, std::ios::binary)
            .write(reinterpret_cast<const char*>(pixels.Rgba.data()), std::streamsize(pixels.Rgba.size()));
        RunTool("convert -size 37x23 -depth 8 rgba:" + ShellQuoted(ours) + " -orient " +
                    OrientationNames[pixels.Orientation] + " -auto-orient " + ShellQuoted(shown),
                file + ".log");
        RunTool("heif-convert --quiet " + ShellQuoted(file) + " " + ShellQuoted(reference), file + ".log");
        EXPECT_TRUE(HighByteRgba(shown) == HighByteRgba(reference)) << "shown differently";
    }
}

TEST(AvifReader, RefusesDamagedFilesQuicklyAndCheaply) {
    const TTemporaryFolder folder;
    // With alpha: two coded items, each with its boxes.
    const TFileBytes file = Encoded("avifenc --min 20 --max 30 %in %out", "alpha8", folder.Path("a.avif"));
    for (const TDamagedFile& damaged : DamagedFiles(file)) ExpectRefused(Avif, damaged);
    TMemoryStream huge(WithSpatialExtents(file, 100000, 100000));
    EXPECT_EQ(ProbeAvifHeader(huge), std::nullopt);
}

TEST(AvifReader, ClaimsAvifFilesAndNoOthers) {
    const TTemporaryFolder folder;
    EXPECT_FALSE(IsAvifSignature(Cut(Encoded("heif-enc -q 50 -o %out %in", "alpha8", folder.Path("a.heic")), 16)));
    for (const TOtherSignature& other : OtherSignatures()) EXPECT_FALSE(IsAvifSignature(other.Head)) << other.Name;
}

}  // namespace
