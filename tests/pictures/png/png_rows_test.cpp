// Rows handed to a reader without a buffer of the whole picture: the image
// data inflated in one go where that road agrees with zlib's streaming, the
// streaming road for everything else, and in every case the pixels, the
// failure and its message of the road through a buffer.

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/thread_budget.h"
#include "pictures/png/png_direct.h"
#include "pictures/png/png_whole_data.h"
#include "png_test_files.h"

namespace {

using TPixels = std::vector<uint32_t>;

struct TOutcome {
    TPixels Pixels;
    std::string Failure;
    bool operator==(const TOutcome&) const = default;
};

void PrintTo(const TOutcome& outcome, std::ostream* out) {
    *out << outcome.Pixels.size() << " pixels";
    if (!outcome.Failure.empty()) *out << ", " << outcome.Failure;
}

template <class Decode>
TOutcome OutcomeOf(const TBytes& file, Decode decode) {
    TOutcome outcome;
    TMemoryStream stream(file);
    const std::unique_ptr<TDirectDecoder> decoder = OpenPngDirect(stream);
    if (!decoder) return {{}, "declined"};
    try {
        decode(*decoder, outcome.Pixels);
    } catch (const Exception& error) {
        outcome.Failure = std::string(error.ClassName()) + ": " + error.Message();
    }
    return outcome;
}

TOutcome Buffered(const TBytes& file) {
    return OutcomeOf(file, [](TDirectDecoder& decoder, TPixels& pixels) {
        pixels.assign(size_t(decoder.Width()) * size_t(decoder.Height()), 0);
        decoder.DecodeInto(pixels.data());
    });
}

// Declined (the caller then takes the buffered road) is a failure here.
TOutcome InRows(const TBytes& file) {
    return OutcomeOf(file, [](TDirectDecoder& decoder, TPixels& pixels) {
        std::atomic<bool> busy{false};
        const bool taken = decoder.DecodeRows([&](const uint32_t* rows, size_t count) {
            EXPECT_FALSE(busy.exchange(true)) << "two calls at once";
            EXPECT_EQ(count % size_t(decoder.Width()), 0u) << "whole rows only";
            pixels.insert(pixels.end(), rows, rows + count);
            busy = false;
        });
        if (!taken) throw Exception("declined");
    });
}

// Filtered rows of a width × height picture: every filter type in turn, over
// gradients with a little noise, which compress about as well as photos.
TBytes FilteredRows(uint32_t width, uint32_t height) {
    TBytes raw;
    uint32_t state = 12345;
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(uint8_t(y % 5));
        for (uint32_t x = 0; x < width * 3; ++x) {
            state = state * 1103515245u + 12345u;
            raw.push_back(uint8_t(x / 3 + y * 7 + (x % 16 == 0 ? state >> 29 : 0)));
        }
    }
    return raw;
}

// Compressed with a window of 2^windowBits bytes declared in the header.
TBytes CompressWithWindow(const TBytes& raw, int windowBits) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    TBytes out(deflateBound(&z, uLong(raw.size())));
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = uInt(raw.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TBytes WithByte(TBytes bytes, size_t at, uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}

// The same stream with a header declaring a 512-byte window: data that reach
// further back are invalid.
TBytes DeclaringSmallWindow(TBytes compressed) {
    compressed[0] = 0x18;
    const unsigned level = compressed[1] & 0xC0u;
    compressed[1] = uint8_t(level + (31 - (0x18u * 256 + level) % 31) % 31);
    return compressed;
}

// Rows that repeat, one random row: compressed, every match reaches a row back.
TBytes RepeatedRows(uint32_t width, uint32_t height) {
    TBytes row(1 + width * 3, 0);
    uint32_t state = 99;
    for (size_t k = 1; k < row.size(); ++k) row[k] = uint8_t((state = state * 1664525u + 1013904223u) >> 24);
    TBytes raw;
    for (uint32_t y = 0; y < height; ++y) raw.insert(raw.end(), row.begin(), row.end());
    return raw;
}

TBytes WithLastByteFlipped(const TBytes& bytes) { return WithByte(bytes, bytes.size() - 1, bytes.back() ^ 1); }

}  // namespace

TEST(PngRows, EveryRoadGivesThePixelsAndFailuresOfTheBufferedRoad) {
    const TBytes ihdr = IhdrData(300, 700, 8, 2);  // several batches of rows
    const TBytes raw = FilteredRows(300, 700);
    const TBytes compressed = Compress(raw);
    const TBytes gamma = Chunk("gAMA", {0, 0, 0x75, 0x30});
    const size_t last = compressed.size() - 1;
    const struct {
        const char* Name;
        TBytes File;
    } cases[] = {
        {"one chunk", PngFile(ihdr, {IdatChunks(raw)})},
        {"many chunks", PngFile(ihdr, {IdatChunks(raw, 997)})},
        {"gamma", PngFile(ihdr, {gamma, IdatChunks(raw, 4096)})},
        {"small window", PngFile(ihdr, {Chunk("IDAT", CompressWithWindow(TBytes(raw.size(), 0), 9))})},
        {"window declared too small",
         PngFile(ihdr, {Chunk("IDAT", DeclaringSmallWindow(Compress(RepeatedRows(300, 700))))})},
        {"data cut short", PngFile(ihdr, {Chunk("IDAT", TBytes(compressed.begin(), compressed.begin() + 5000))})},
        {"checksum wrong", PngFile(ihdr, {Chunk("IDAT", WithByte(compressed, last, compressed[last] ^ 1))})},
        {"data broken", PngFile(ihdr, {Chunk("IDAT", WithByte(compressed, 40, 0xFF))})},
        {"bytes after the stream", PngFile(ihdr, {Chunk("IDAT", Join({compressed, TBytes(100, 7)}))})},
        {"more rows than the picture", PngFile(IhdrData(300, 690, 8, 2), {IdatChunks(raw)})},
        {"image data after another chunk",
         PngFile(ihdr, {IdatChunks(raw, 50000), Chunk("tEXt", {'a', 0, 'b'}), Chunk("IDAT", {1, 2, 3})})},
        {"a chunk's CRC wrong",
         PngFile(ihdr, {Chunk("IDAT", TBytes(compressed.begin(), compressed.begin() + 3000)),
                        WithLastByteFlipped(Chunk("IDAT", TBytes(compressed.begin() + 3000, compressed.end())))})},
        {"an unneeded chunk's CRC wrong", PngFile(ihdr, {IdatChunks(raw), WithLastByteFlipped(Chunk("IDAT", {1}))})},
        {"one pixel wide", PngFile(IhdrData(1, 300, 8, 2), {IdatChunks(TBytes(1200, 0))})},
    };
    for (unsigned slots : {2u, 1u}) {
        TThreadBudget budget(slots);
        const TBudgetScope scope(budget);
        for (const auto& [name, file] : cases) {
            const TOutcome expected = Buffered(file);
            ASSERT_NE(expected.Failure, "declined") << name;
            const TOutcome actual = InRows(file);
            EXPECT_EQ(actual.Failure, expected.Failure) << name << " (" << slots << " slots)";
            if (expected.Failure.empty()) {
                EXPECT_EQ(actual, expected) << name << " (" << slots << " slots)";
            }
        }
    }
}

TEST(PngRows, WhatTheReaderRaisesStopsTheDecodeAndReachesTheCaller) {
    const TBytes file = PngFile(IhdrData(300, 700, 8, 2), {IdatChunks(FilteredRows(300, 700))});
    for (unsigned slots : {2u, 1u}) {
        TThreadBudget budget(slots);
        const TBudgetScope scope(budget);
        for (int failAt : {0, 1, 3}) {
            TMemoryStream stream(file);
            const std::unique_ptr<TDirectDecoder> decoder = OpenPngDirect(stream);
            ASSERT_NE(decoder, nullptr);
            int calls = 0;
            try {
                decoder->DecodeRows([&](const uint32_t*, size_t) {
                    if (calls++ == failAt) throw Exception("no room");
                });
                ADD_FAILURE() << "nothing raised";
            } catch (const Exception& error) {
                EXPECT_EQ(error.Message(), "no room");
            }
            EXPECT_EQ(calls, failAt + 1) << "the reader is not called after it raised";
        }
    }
}

// The compressed data and the rows side by side must stay near the memory
// of the picture itself; pictures whose data compress poorly keep the road
// through a buffer.
TEST(PngRows, InflatesWholeOnlyWhereTheDataFitBesideTheRows) {
    EXPECT_TRUE(WholeInflateFits(42, 72, 96));
    EXPECT_TRUE(WholeInflateFits(48, 72, 96));
    EXPECT_FALSE(WholeInflateFits(49, 72, 96));
    EXPECT_FALSE(WholeInflateFits(0, 121, 96));
    EXPECT_FALSE(WholeInflateFits(UINT64_MAX, 72, 96));
    // Random samples hardly compress: the whole-data road is declined.
    TBytes noise;
    uint32_t state = 1;
    for (int y = 0; y < 64; ++y) {
        noise.push_back(0);
        for (int x = 0; x < 64 * 3; ++x) noise.push_back(uint8_t((state = state * 1664525u + 1013904223u) >> 24));
    }
    const TBytes file = PngFile(IhdrData(64, 64, 8, 2), {Chunk("IDAT", Compress(noise))});
    TMemoryStream stream(file);
    const std::unique_ptr<TDirectDecoder> decoder = OpenPngDirect(stream);
    ASSERT_NE(decoder, nullptr);
    EXPECT_FALSE(decoder->DecodeRows([](const uint32_t*, size_t) {}));
}
