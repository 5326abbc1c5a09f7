// The signature and the header probe on crafted first bytes; the probe of
// real files is checked against the decoders with them.

#include <gtest/gtest.h>

#include "base/stream.h"
#include "pictures/webp/webp_reader.h"
#include "webp_crafted.h"

namespace {

// Joins the texts and then the bytes. Each text is a std::string, so a literal stops at its first
// zero byte; a case that needs a zero inside passes std::string(1, '\0').
TBytes Concat(std::initializer_list<std::string> texts, const TBytes& after = {}) {
    TBytes out;
    for (const std::string& text : texts) out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), after.begin(), after.end());
    return out;
}

// A RIFF header, a first chunk of `fourcc` of any size, then `data`.
TBytes Head(const std::string& fourcc, const TBytes& data = {}) {
    // "dddd" fills both size fields with arbitrary bytes. The cases built on it still expect
    // acceptance, so neither the signature check nor the probe of a complete first chunk depends
    // on those sizes.
    return Concat({"RIFF", "dddd", "WEBP", fourcc, "dddd"}, data);
}

// 37 - 1 in the low 14 bits, 23 - 1 in the next 14.
const TBytes LosslessData = {0x2F, 0x24, 0x80, 0x05, 0x00};
// A key frame's tag, the start code, then 37 and 23 with upscaling bits set.
const TBytes LossyData = {0x50, 0x02, 0x00, 0x9D, 0x01, 0x2A, 0x25, 0x40, 0x17, 0x80};

// Only the first 16 bytes are judged. "VP8X" with nothing after it passes, while a WebP container
// whose first chunk is unknown or is metadata fails.
TEST(WebpSignature, ClaimsOnlyWebpContainers) {
    const struct {
        const char* Name;
        TBytes Head;
        bool Want;
    } cases[] = {
        {"lossy", Head("VP8 "), true},
        {"lossless", Head("VP8L"), true},
        {"extended, 16 bytes", Concat({"RIFF", "dddd", "WEBP", "VP8X"}), true},
        {"PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'}, false},
        {"JPEG", Concat({"\xFF\xD8\xFF\xE0", "..JFIF.........."}), false},
        {"GIF", Concat({"GIF89a", "%.......AB"}), false},
        {"BMP", Concat({"BM", "..............."}), false},
        {"TIFF little endian", Concat({"II*", std::string(1, '\0'), "\x08............"}), false},
        {"TIFF big endian", Concat({"MM", std::string(1, '\0'), "*............"}), false},
        {"RIFF wave", Concat({"RIFF", "dddd", "WAVE", "fmt "}), false},
        {"RIFF WebP, unknown chunk", Head("VP8Z"), false},
        {"RIFF WebP, metadata chunk first", Head("EXIF"), false},
        {"cut after WEBP", Concat({"RIFF", "dddd", "WEBP"}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsWebpSignature(c.Head), c.Want) << c.Name;
}

TEST(WebpProbe, ReadsEachFirstChunkKindStrictly) {
    // Each copy breaks one field. Zero width keeps the upscaling bits (0xC0), byte 5 spoils the
    // third start-code byte (0x2A), the low tag bit marks an inter frame, and 0x2E replaces the
    // lossless signature 0x2F.
    TBytes zeroWidth = LossyData, interFrame = LossyData, noStartCode = LossyData, badSignature = LosslessData;
    zeroWidth[6] = 0, zeroWidth[7] = 0xC0;
    noStartCode[5] = 0x2B;
    interFrame[0] |= 1;
    badSignature[0] = 0x2E;
    const struct {
        const char* Name;
        TBytes File;
        int64_t Width, Height;  // 0 when refused
    } cases[] = {
        {"lossy, upscaling bits ignored", Head("VP8 ", LossyData), 37, 23},
        {"lossless", Head("VP8L", LosslessData), 37, 23},
        {"lossless, largest", Head("VP8L", {0x2F, 0xFF, 0xFF, 0xFF, 0x0F}), 16384, 16384},
        {"extended, 24-bit sides", Riff({Vp8xChunk(AnimationFlag, 100000, 70000)}), 100000, 70000},
        {"lossy, no start code", Head("VP8 ", noStartCode), 0, 0},
        {"lossy, not a key frame", Head("VP8 ", interFrame), 0, 0},
        {"lossy, zero width", Head("VP8 ", zeroWidth), 0, 0},
        {"lossy, cut", Head("VP8 ", TBytes(LossyData.begin(), LossyData.end() - 1)), 0, 0},
        {"lossless, wrong signature", Head("VP8L", badSignature), 0, 0},
        {"lossless, cut", Head("VP8L", TBytes(LosslessData.begin(), LosslessData.end() - 1)), 0, 0},
        {"unknown chunk", Head("VP8Z", LossyData), 0, 0},
        {"empty", {}, 0, 0},
    };
    // A refused file gives an empty optional, counted here as width and height 0.
    for (const auto& c : cases) {
        TMemoryStream stream(c.File);
        const std::optional<TPictureHeader> have = ProbeWebpHeader(stream);
        EXPECT_EQ(have ? have->Width : 0, c.Width) << c.Name;
        EXPECT_EQ(have ? have->Height : 0, c.Height) << c.Name;
    }
}

}  // namespace
