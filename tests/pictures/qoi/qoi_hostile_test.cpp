// Truncated, damaged and oversized files, the signature and the header probe.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <tuple>

#include "pictures/qoi/qoi_reader.h"
#include "qoi_test_files.h"
#include "tests/support/peak_memory.h"
#include "tests/support/raised_message.h"

namespace {

// Returns the message of what DecodeQoi raised, prefixed with its class name, so each case can
// state the exception type and the text as one string such as "EInvalidGraphic: The QOI header is
// damaged".
std::string DecodeFailure(const TBytes& file) {
    return MessageOf([&file] { DecodeQoi(file); }, TMessageForm::WithClassName);
}

// A Mixed-pattern picture encoded by the reference, so it holds every operation kind.
TBytes MadeFile(int width, int height, int channels, uint32_t seed) {
    const TBytes rgba = PatternPixels(TPattern::Mixed, width * height, seed);
    return EncodeWithReference(WithChannels(rgba, channels), width, height, channels);
}

// Every proper prefix of a valid file is cut and decoded, from 0 bytes up to one short of the
// whole. The cuts land in the header, in the operations and in the end marker, and each must raise
// EInvalidGraphic.
TEST(QoiHostile, EveryTruncationIsRefused) {
    for (int channels : {3, 4}) {
        const TBytes file = MadeFile(13, 7, channels, 7);
        // The whole file must decode first, so any failure below comes from the cut alone.
        ASSERT_NO_THROW(DecodeQoi(file));
        for (size_t size = 0; size < file.size(); ++size) {
            // A block of exactly `size` bytes: under AddressSanitizer a read
            // past it fails the test.
            const TBytes cut(file.begin(), file.begin() + static_cast<ptrdiff_t>(size));
            EXPECT_THROW(DecodeQoi(cut), EInvalidGraphic) << size << " of " << file.size() << " bytes";
        }
    }
}

TEST(QoiHostile, DamagedFilesAreRefused) {
    const TBytes pixel{0xFE, 1, 2, 3};
    TBytes notQoi = QoiFile(1, 1, 4, pixel);
    // Index 3 is the last letter of the magic "qoif", so the header no longer matches.
    notQoi[3] = 'F';
    TBytes badMarker = QoiFile(1, 1, 4, pixel);
    // Zeroing the final byte spoils the end marker while leaving the pixels whole.
    badMarker.back() = 0;
    TBytes noMarker = QoiFile(1, 1, 4, pixel);
    // Eight 0xC0 bytes are eight runs of one pixel each, so valid operations stand where the
    // marker should be.
    std::fill(noMarker.end() - 8, noMarker.end(), 0xC0);
    const std::string truncated = "EInvalidGraphic: The QOI picture is truncated";
    const std::string badHeader = "EInvalidGraphic: The QOI header is damaged";
    const std::string markerMissing = "EInvalidGraphic: The QOI picture is damaged: its end marker is missing";
    const struct {
        const char* Name;
        TBytes File;
        std::string Want;
    } cases[] = {
        {"empty", {}, truncated},
        {"header cut short", TBytes{'q', 'o', 'i', 'f', 0, 0, 0, 1}, truncated},
        {"magic misspelt", notQoi, badHeader},
        {"5 channels", QoiFile(1, 1, 5, pixel), badHeader},
        {"2 channels", QoiFile(1, 1, 2, pixel), badHeader},
        {"colour space 2", QoiFile(1, 1, 4, pixel, 2), badHeader},
        {"zero width", QoiFile(0, 1, 4, pixel), "EInvalidGraphic: The QOI picture has no pixels (0 x 1)"},
        {"100000 x 100000", QoiFile(100000, 100000, 4, pixel),
         "EInvalidGraphic: The QOI picture is too large (100000 x 100000 pixels)"},
        {"largest header sizes", QoiFile(0xFFFFFFFF, 0xFFFFFFFF, 3, pixel),
         "EInvalidGraphic: The QOI picture is too large (4294967295 x 4294967295 pixels)"},
        {"operations run out before the pixels", QoiFile(2, 1, 4, pixel), truncated},
        {"the last operation reads into the end marker", QoiFile(2, 1, 4, {0xFE, 1, 2, 3, 0xFF}), markerMissing},
        {"end marker damaged", badMarker, markerMissing},
        {"end marker overwritten by runs", noMarker, markerMissing},
    };
    // Each file must fail with exactly its expected text. For the 0xFFFFFFFF sizes, that text
    // shows the full unsigned values.
    for (const auto& c : cases) EXPECT_EQ(DecodeFailure(c.File), c.Want) << c.Name;
}

// The decoder must judge the size from the file's length before allocating. A buffer for 16000 ×
// 16000 RGBA pixels would take 1,024,000,000 bytes, well past the 64 MiB allowed below.
TEST(QoiHostile, TinyFileClaimingAHugePictureAllocatesNothing) {
    // 16000 × 16000 is within the pixel limit: only the operations' length
    // tells that 30 bytes cannot hold it.
    const TBytes file = QoiFile(16000, 16000, 4, TBytes(8, 0xFD));
    // The test stops if the peak cannot be reset, since the comparison below would then mean
    // nothing.
    ASSERT_TRUE(ResetPeakMemory());
    const long before = PeakMemoryKilobytes();
    EXPECT_EQ(DecodeFailure(file), "EInvalidGraphic: The QOI picture is truncated");
    EXPECT_LT(PeakMemoryKilobytes() - before, 64 * 1024) << "kilobytes more at the peak";
}

// Only the four magic bytes, in lower case, are accepted. Fewer than four bytes, capitals or other
// formats' signatures are refused, whatever follows the magic.
TEST(QoiSignature, OwnMagicOnly) {
    const struct {
        const char* Name;
        TBytes Head;
        bool Want;
    } cases[] = {
        {"QOI", {'q', 'o', 'i', 'f', 0, 0, 0, 1, 0, 0, 0, 1, 4, 0}, true},
        {"QOI magic alone", {'q', 'o', 'i', 'f'}, true},
        {"QOI magic cut short", {'q', 'o', 'i'}, false},
        {"magic in capitals", {'Q', 'O', 'I', 'F'}, false},
        {"PNG", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, false},
        {"JPEG", {0xFF, 0xD8, 0xFF, 0xE0}, false},
        {"GIF", {'G', 'I', 'F', '8', '9', 'a'}, false},
        {"BMP", {'B', 'M', 0x36, 0, 0, 0}, false},
        {"TIFF, little-endian", {'I', 'I', 0x2A, 0}, false},
        {"TIFF, big-endian", {'M', 'M', 0, 0x2A}, false},
        {"JPEG XL", {0xFF, 0x0A}, false},
        {"WebP", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}, false},
        {"empty", {}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsQoiSignature(c.Head), c.Want) << c.Name;
}

// Positions the stream before probing, so a header can be read from inside a larger buffer.
std::optional<TPictureHeader> Probe(const TBytes& bytes, int64_t position = 0) {
    TMemoryStream stream(bytes);
    stream.SetPosition(position);
    return ProbeQoiHeader(stream);
}

TEST(QoiProbe, SizeFromTheHeader) {
    for (const auto& [width, height, channels] : {std::tuple{37, 23, 4}, {1, 300, 3}, {300, 1, 4}}) {
        const TBytes file = MadeFile(width, height, channels, 3);
        const TReferenceDecode reference = DecodeWithReference(file);
        const std::optional<TPictureHeader> header = Probe(file);
        ASSERT_TRUE(header.has_value()) << width << " x " << height;
        EXPECT_EQ(header->Width, reference.Width);
        EXPECT_EQ(header->Height, reference.Height);

        // Five junk bytes come first, and probing from position 5 must find the same header.
        TBytes embedded{'j', 'u', 'n', 'k', '!'};
        embedded.insert(embedded.end(), file.begin(), file.end());
        const std::optional<TPictureHeader> fromPosition = Probe(embedded, 5);
        ASSERT_TRUE(fromPosition.has_value()) << "from position 5";
        EXPECT_EQ(fromPosition->Width, reference.Width);
    }
    // The probe tells the size; whether it is too large is the decoder's word.
    const std::optional<TPictureHeader> huge = Probe(QoiFile(100000, 70000, 4, {}));
    ASSERT_TRUE(huge.has_value());
    EXPECT_EQ(huge->Width, 100000);
    EXPECT_EQ(huge->Height, 70000);
}

// A QOI header is 14 bytes, so 13 bytes are one short. A channel count other than 3 or 4 and a
// colour space above 1 also give no header.
TEST(QoiProbe, NothingForOtherOrBrokenHeaders) {
    const TBytes valid = QoiFile(5, 5, 4, {});
    const struct {
        const char* Name;
        TBytes Bytes;
    } cases[] = {
        {"header cut at 13 bytes", TBytes(valid.begin(), valid.begin() + 13)},
        {"6 channels", QoiFile(5, 5, 6, {})},
        {"colour space 9", QoiFile(5, 5, 4, {}, 9)},
        {"PNG", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R'}},
        {"empty", {}},
    };
    for (const auto& c : cases) EXPECT_FALSE(Probe(c.Bytes).has_value()) << c.Name;
}

}  // namespace
