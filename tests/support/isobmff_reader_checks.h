#pragma once
// What the tests of the readers of ISO base media files share: the checks
// of a decode against the reference decoder's, damage done to a valid file
// (cuts, box fields overwritten) and its refusal.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/stream.h"
#include "pictures/direct_decoder.h"
#include "pictures/rgba_pixels.h"
#include "tests/support/other_signatures.h"
#include "tests/support/raised_message.h"
#include "tests/support/reference_tools.h"

using TFileBytes = std::vector<uint8_t>;

struct TIsobmffReader {
    const char* FormatName;
    bool (*IsSignature)(std::span<const uint8_t> head);
    std::optional<TPictureHeader> (*Probe)(TStream& stream);
    TRgbaPixels (*Decode)(std::span<const uint8_t> file);
};

inline TFileBytes Cut(TFileBytes file, size_t size) {
    file.resize(std::min(size, file.size()));
    return file;
}

// The decode of a 37 × 23 source equals the reference's RGBA, shown as
// stored; the file's first 16 bytes are claimed and its size probed, from a
// stream that does not start with it.
inline void ExpectLikeReference(const TIsobmffReader& reader, const TFileBytes& file,
                                const std::vector<uint8_t>& reference, bool wantAlpha) {
    const TRgbaPixels pixels = reader.Decode(file);
    EXPECT_EQ(pixels.Width, 37);
    EXPECT_EQ(pixels.Height, 23);
    EXPECT_EQ(pixels.HasAlpha, wantAlpha);
    EXPECT_EQ(pixels.Orientation, 1);
    EXPECT_TRUE(SameRgba(pixels, reference));
    EXPECT_TRUE(reader.IsSignature(Cut(file, 16)));
    TFileBytes bytes = {'o', 't', 'h', 'e', 'r'};
    bytes.insert(bytes.end(), file.begin(), file.end());
    TMemoryStream stream(bytes);
    stream.SetPosition(5);
    const std::optional<TPictureHeader> header = reader.Probe(stream);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->Width, 37);
    EXPECT_EQ(header->Height, 23);
}

// The offset of the four letters of `type` from `from` on, or npos: a box's
// size is the four bytes before them, its fields follow them.
inline size_t FindBoxType(const TFileBytes& file, const char* type, size_t from = 0) {
    const auto at = std::search(file.begin() + long(from), file.end(), type, type + 4);
    return at == file.end() ? std::string::npos : size_t(at - file.begin());
}

inline size_t BoxTypeAt(const TFileBytes& file, const char* type) {
    const size_t at = FindBoxType(file, type);
    if (at == std::string::npos) throw std::runtime_error(std::string("no box ") + type + " in the test file");
    return at;
}

inline TFileBytes WithBig32(TFileBytes file, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) file.at(at + size_t(i)) = uint8_t(value >> (24 - 8 * i));
    return file;
}

// Every 'ispe' box (the picture's, its alpha's, its tiles') says width × height.
inline TFileBytes WithSpatialExtents(TFileBytes file, uint32_t width, uint32_t height) {
    for (size_t at = 0; (at = FindBoxType(file, "ispe", at)) != std::string::npos; at += 4)
        file = WithBig32(WithBig32(std::move(file), at + 8, width), at + 12, height);
    return file;
}

struct TDamagedFile {
    const char* Name;
    TFileBytes Bytes;
};

// Damage any reader of these boxes must refuse, done to a valid file.
inline std::vector<TDamagedFile> DamagedFiles(const TFileBytes& file) {
    const size_t meta = BoxTypeAt(file, "meta"), mdat = BoxTypeAt(file, "mdat");
    TFileBytes zeroed = file;
    std::fill(zeroed.begin() + long(mdat) + 4, zeroed.end(), 0);
    return {
        {"empty", {}},
        {"cut inside the ftyp box", Cut(file, 12)},
        {"cut after the ftyp box", Cut(file, BoxTypeAt(file, "ftyp") + 28)},
        {"cut inside the meta box", Cut(file, meta + 60)},
        {"cut before the coded data", Cut(file, mdat + 4)},
        {"cut in the middle of the coded data", Cut(file, (mdat + file.size()) / 2)},
        {"last byte missing", Cut(file, file.size() - 1)},
        {"ftyp box renamed", WithBig32(file, 4, 0x66747971)},
        {"meta box larger than the file", WithBig32(file, meta - 4, 0xFFFFFFF0)},
        {"100000 x 100000 pixels", WithSpatialExtents(file, 100000, 100000)},
        {"20000 x 20000 pixels, beyond the pixel limit", WithSpatialExtents(file, 20000, 20000)},
        {"0 x 0 pixels", WithSpatialExtents(file, 0, 0)},
        {"coded data zeroed", zeroed},
    };
}

// The process's peak resident size so far. The test programs stay small,
// so any large allocation raises it.
inline int64_t PeakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return int64_t{usage.ru_maxrss} * 1024;
}

// Refused with EInvalidGraphic naming the format, within a second and
// 32 MiB (a picture of the size the damage claims takes far more of both),
// and the probe answers without raising.
inline void ExpectRefused(const TIsobmffReader& reader, const TDamagedFile& damaged) {
    SCOPED_TRACE(damaged.Name);
    const int64_t peak = PeakResidentBytes();
    const auto start = std::chrono::steady_clock::now();
    const std::string message = MessageOf<EInvalidGraphic>([&] { reader.Decode(damaged.Bytes); });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_LT(PeakResidentBytes() - peak, int64_t{32} << 20);
    EXPECT_NE(message, NothingRaised);
    EXPECT_NE(message.find(reader.FormatName), std::string::npos) << message;
    TMemoryStream stream(damaged.Bytes);
    EXPECT_NO_THROW(reader.Probe(stream));
}
