// Damaged, truncated and lying files: each is refused with EInvalidGraphic,
// quickly and before anything large is allocated.

#include <gtest/gtest.h>

#include <random>

#include "pictures/webp/webp_frames.h"
#include "pictures/webp/webp_reader.h"
#include "tests/support/raised_message.h"
#include "webp_crafted.h"
#include "webp_test_support.h"

namespace {

struct TSamples {
    TBytes Lossy, LossyWithAlpha, Lossless, Animation;
    TBytes Pixel;  // the image chunk of a lossless 1 x 1 file
};

TSamples MakeSamples(const TTempFolder& folder) {
    const std::string lossless = MakeWebp(folder, 37, 23, TAlpha::Fading, 1, "-lossless");
    const std::string lossy = MakeWebp(folder, 37, 23, TAlpha::Opaque, 2, "-q 80");
    const std::string animation = folder.Path("animation.webp");
    Shell("webpmux -frame " + Quoted(lossless) + " +100+0+0+0+b -frame " + Quoted(lossy) + " +100+4+6+1+b -o " +
          Quoted(animation));
    const TBytes pixel = FileBytes(MakeWebp(folder, 1, 1, TAlpha::Fading, 3, "-lossless"));
    return {FileBytes(lossy), FileBytes(MakeWebp(folder, 37, 23, TAlpha::Fading, 4, "-q 80")), FileBytes(lossless),
            FileBytes(animation), TBytes(pixel.begin() + 12, pixel.end())};
}

// The first decoder that did not raise EInvalidGraphic, or "". Another
// exception class passes through and fails the test naming it.
std::string Taker(const TBytes& file) {
    if (MessageOf<EInvalidGraphic>([&] { DecodeWebp(file); }) == NothingRaised) return "DecodeWebp";
    if (MessageOf<EInvalidGraphic>([&] { DecodeWebpFrames(file, [](const TRgbaPixels&) {}); }) == NothingRaised)
        return "DecodeWebpFrames";
    return "";
}

TEST(WebpHostile, TruncatedFilesAreRefused) {
    TTempFolder folder;
    const TSamples s = MakeSamples(folder);
    for (const TBytes* file : {&s.Lossy, &s.LossyWithAlpha, &s.Lossless, &s.Animation}) {
        const size_t size = file->size();
        for (size_t cut : {size_t{0}, size_t{12}, size_t{20}, size_t{30}, size_t{40}, size / 2, size - 2, size - 1}) {
            const TBytes truncated(file->begin(), file->begin() + long(cut));
            EXPECT_EQ(Taker(truncated), "") << "cut to " << cut << " of " << size;
            EXPECT_NE(MessageOf<EInvalidGraphic>([&] { WebpFrameCount(truncated); }), NothingRaised) << cut;
        }
    }
}

TBytes With(TBytes file, size_t offset, const TBytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), file.begin() + long(offset));
    return file;
}

TEST(WebpHostile, DamagedAndLyingFilesAreRefused) {
    TTempFolder folder;
    const TSamples s = MakeSamples(folder);
    const TBytes frame = AnmfChunk(0, 0, 1, 1, s.Pixel);
    const std::string damaged = "The WebP picture is damaged or truncated";
    const TBytes huge = {0xF0, 0xFF, 0xFF, 0x7F};
    // Offsets: RIFF size 4, first chunk's size 16, its data 20; in the
    // animation the ANIM chunk follows 18 bytes of extended header, at 30,
    // and the first ANMF at 44.
    const struct {
        const char* Name;
        TBytes File;
        std::string Message;  // any when empty
    } cases[] = {
        {"RIFF misspelt", With(s.Lossless, 0, {'X'}), damaged},
        {"unknown first chunk", With(s.Lossless, 15, {'Z'}), damaged},
        {"lossless signature byte", With(s.Lossless, 20, {0x2E}), damaged},
        {"lossy start code", With(s.Lossy, 24, {0x02}), damaged},
        {"lossy first partition longer than the file", With(s.Lossy, 20, {0xF0, 0xFF, 0xFF}), damaged},
        {"RIFF size short of the first chunk", With(s.Lossless, 4, {4, 0, 0, 0}), damaged},
        {"RIFF size beyond the file", With(s.Lossless, 4, huge), damaged},
        {"first chunk beyond the file", With(s.Lossless, 16, huge), damaged},
        {"extended header beyond the file", With(s.LossyWithAlpha, 16, huge), damaged},
        {"ANIM beyond the file", With(s.Animation, 34, huge), damaged},
        {"ANMF beyond the file", With(s.Animation, 48, huge), damaged},
        {"ANMF short of its header", With(s.Animation, 48, {8, 0, 0, 0}), damaged},
        {"still canvas of 100000 x 100000 around one pixel", Riff({Vp8xChunk(0, 100000, 100000), s.Pixel}), ""},
        // libwebp itself refuses canvases of 2^32 pixels or more.
        {"animation canvas of 100000 x 100000", Animation(100000, 100000, frame, 1), ""},
        {"animation canvas of 20000 x 20000", Animation(20000, 20000, frame, 1),
         "The WebP picture is too large (20000 x 20000 pixels)"},
        {"animation without frames", Animation(8, 8, frame, 0), damaged},
        {"frame beyond the canvas", Animation(8, 8, AnmfChunk(8, 0, 1, 1, s.Pixel), 1), damaged},
        {"frame without an image", Animation(8, 8, AnmfChunk(0, 0, 1, 1, {}), 1), damaged},
    };
    for (const auto& c : cases) {
        const std::string message = MessageOf<EInvalidGraphic>([&] { DecodeWebp(c.File); });
        EXPECT_EQ(message, c.Message.empty() ? message : c.Message) << c.Name;
        EXPECT_EQ(Taker(c.File), "") << c.Name;
    }
}

struct TStopDecoding {};

TEST(WebpHostile, AnimationsOfTooManyFramesAreRefusedBeforeDecoding) {
    TTempFolder folder;
    const TBytes frame = AnmfChunk(0, 0, 1, 1, MakeSamples(folder).Pixel);
    const TBytes tooMany = Animation(1, 1, frame, WebpFrameLimit);
    EXPECT_EQ(WebpFrameCount(tooMany), WebpFrameLimit);
    int decoded = 0;
    EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { DecodeWebpFrames(tooMany, [&](const TRgbaPixels&) { ++decoded; }); }),
              "The WebP animation has too many frames");
    EXPECT_EQ(decoded, 0);
    // One frame fewer is decoded; the caller stops it after the first.
    const TBytes most = Animation(1, 1, frame, WebpFrameLimit - 1);
    EXPECT_THROW(DecodeWebpFrames(most, [](const TRgbaPixels&) { throw TStopDecoding{}; }), TStopDecoding);
}

// Random damage past the first chunk's header (the crafted cases above cover
// that, and a canvas grown within the pixel limit only costs memory): the
// reader decodes something or refuses the file, never anything else (under
// the sanitizers: no bad read or leak either).
TEST(WebpHostile, RandomDamageDecodesOrIsRefused) {
    TTempFolder folder;
    const TSamples s = MakeSamples(folder);
    std::mt19937 random(7);
    for (const TBytes* sample : {&s.LossyWithAlpha, &s.Lossless, &s.Animation}) {
        for (int round = 0; round < 300; ++round) {
            TBytes file = *sample;
            for (int flips = 1 + int(random() % 4); flips > 0; --flips)
                file[30 + random() % (file.size() - 30)] ^= uint8_t(1 + random() % 255);
            Taker(file);
        }
    }
}

}  // namespace
