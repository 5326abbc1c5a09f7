// Truncated, damaged and oversized files, the signature and the header probe.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "jxl_test_tools.h"
#include "pictures/jxl/jxl_reader.h"
#include "tests/support/byte_writers.h"
#include "tests/support/peak_memory.h"
#include "tests/support/raised_message.h"

namespace {

// Bits in the codestream's order: each field's lowest bit first.
class TBitWriter {
public:
    // Bit i of `value` goes to position FBit % 8 of the last byte, and a new zero byte is started
    // at each byte boundary. For example, Put(1, 1) then Put(2, 2) gives the single byte 0b101 =
    // 5, while Put(0xFF, 8) then Put(0x0A, 8) gives FF 0A.
    void Put(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            if (FBit % 8 == 0) FBytes.push_back(0);
            FBytes.back() |= static_cast<uint8_t>((value >> i & 1) << (FBit % 8));
            ++FBit;
        }
    }
    // A side of the picture as its size header writes it: a 2-bit selector
    // of how many bits hold side - 1.
    void PutSide(uint32_t side) {
        // The smallest width that holds side - 1 is chosen. Side 37 gives 36 < 512, so selector 0
        // with 9 bits; side 100000 gives 99999 ≥ 8192 but < 262144, so selector 2 with 18 bits; 1
        // << 30 needs selector 3 with 30 bits.
        const int widths[] = {9, 13, 18, 30};
        for (uint32_t selector = 0; selector < 4; ++selector) {
            if (side - 1 < uint32_t{1} << widths[selector]) {
                Put(selector, 2);
                Put(side - 1, widths[selector]);
                return;
            }
        }
    }
    // A partly filled last byte has its unwritten high bits zero.
    const TBytes& Bytes() const { return FBytes; }

private:
    TBytes FBytes;
    // Bits written so far in total. FBit % 8 is the next bit's place in the last byte.
    int FBit = 0;
};

// A bare codestream's signature and size header, both sides given in full,
// then default image metadata: all a decoder needs for the basic
// information, and no frame.
TBytes CodestreamHeader(uint32_t width, uint32_t height) {
    // For 37 x 23 this is 16 + 1 + 11 + 3 + 11 + 1 = 43 bits, which is six bytes.
    TBitWriter bits;
    bits.Put(0xFF, 8);
    bits.Put(0x0A, 8);
    bits.Put(0, 1);  // not a small picture
    bits.PutSide(height);
    bits.Put(0, 3);  // no fixed aspect ratio: the width follows
    bits.PutSide(width);
    bits.Put(1, 1);  // all metadata default: 8-bit sRGB, no alpha
    return bits.Bytes();
}

std::string DecodeFailure(const TBytes& file) {
    // The raised message with its class name in front, compared whole against the expected texts
    // in DamagedFilesAreRefused.
    return MessageOf([&file] { DecodeJxl(file); }, TMessageForm::WithClassName);
}

TBytes Cut(const TBytes& file, size_t size) {
    // Keeps the first `size` bytes. `size` must not exceed the file's size.
    return TBytes(file.begin(), file.begin() + static_cast<ptrdiff_t>(size));
}

using JxlHostile = JxlToolsTest;

// Each file must decode whole first, so a refusal after a cut comes from the cut. The sizes cover
// nothing, the signature's first bytes, the 12-byte container signature's edge, and points near
// the end.
TEST_F(JxlHostile, TruncatedFilesAreRefused) {
    const struct {
        const char* Name;
        TSource Source;
        const char* Options;
    } files[] = {
        {"lossless codestream", TSource::Rgba8, "-d 0 --container=0"},
        {"lossy codestream", TSource::Rgb8, "-d 1 --container=0"},
        {"lossless container", TSource::Rgb16, "-d 0 --container=1"},
        {"lossy container", TSource::Rgba8, "-d 1 --container=1"},
    };
    for (const auto& f : files) {
        const TBytes file = Encode(MakeSource(f.Source), f.Options);
        // More than 60 bytes keeps the fixed cut sizes up to 40, and size - 10, inside the file
        // and short of it.
        ASSERT_GT(file.size(), 60u) << f.Name;
        ASSERT_NO_THROW(DecodeJxl(file)) << f.Name;
        for (size_t size : {size_t{0}, size_t{1}, size_t{2}, size_t{11}, size_t{12}, size_t{20}, size_t{40},
                            file.size() / 3, file.size() / 2, file.size() - 10, file.size() - 1}) {
            EXPECT_THROW(DecodeJxl(Cut(file, size)), EInvalidGraphic) << f.Name << " cut at " << size;
        }
    }
}

TEST_F(JxlHostile, DamagedFilesAreRefused) {
    const TBytes bare = Encode(MakeSource(TSource::Rgb8), "-d 1 --container=0");
    const TBytes boxed = Encode(MakeSource(TSource::Rgb8), "-d 1 --container=1");
    ASSERT_FALSE(bare.empty());
    ASSERT_FALSE(boxed.empty());
    // The file is taken by value, so bare and boxed stay intact for the other cases. at() throws
    // when the index is past the end.
    const auto changed = [](TBytes file, size_t at, uint8_t value) {
        file.at(at) = value;
        return file;
    };
    const std::string damaged = "EInvalidGraphic: The JPEG XL picture is damaged or truncated";
    const struct {
        const char* Name;
        TBytes File;
        std::string Want;
    } cases[] = {
        {"codestream signature broken", changed(bare, 1, 0x0B), damaged},
        {"container signature broken", changed(boxed, 8, 0x0E), damaged},
        {"PNG signature", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R'}, damaged},
        {"100000 x 100000", CodestreamHeader(100000, 100000),
         "EInvalidGraphic: The JPEG XL picture is too large (100000 x 100000 pixels)"},
        {"a billion pixels wide", CodestreamHeader(1 << 30, 1),
         "EInvalidGraphic: The JPEG XL picture is too large (1073741824 x 1 pixels)"},
        {"a header and no frame", CodestreamHeader(37, 23), damaged},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeFailure(c.File), c.Want) << c.Name;
}

// 16000 x 16000 passes the size check that refuses 100000 x 100000. Four bytes a pixel would be
// 1,024,000,000 bytes, while the peak may grow by at most 64 * 1024 KB.
TEST_F(JxlHostile, HugeHeaderWithoutFrameAllocatesNothing) {
    // Within the pixel limit: the header alone must not get 1 GB allocated.
    const TBytes file = CodestreamHeader(16000, 16000);
    // The test depends on the peak being reset, so that earlier, larger allocations do not hide
    // any growth during the decode.
    ASSERT_TRUE(ResetPeakMemory());
    const long before = PeakMemoryKilobytes();
    EXPECT_THROW(DecodeJxl(file), EInvalidGraphic);
    EXPECT_LT(PeakMemoryKilobytes() - before, 64 * 1024) << "kilobytes more at the peak";
}

// Only FF 0A, or the whole 12-byte container box (length 0x0C, type "JXL ", then 0D 0A 87 0A),
// counts. Cut to 11 bytes, or given length 0x0D, the container is refused.
TEST(JxlSignature, CodestreamAndContainerOnly) {
    const struct {
        const char* Name;
        TBytes Head;
        bool Want;
    } cases[] = {
        {"codestream", {0xFF, 0x0A, 0xFA, 0x12}, true},
        {"container", {0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A, 0, 0, 0, 0x14}, true},
        {"container cut in its signature", {0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87}, false},
        {"container signature of another length", {0, 0, 0, 0x0D, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A}, false},
        {"lone FF", {0xFF}, false},
        {"JPEG", {0xFF, 0xD8, 0xFF, 0xE0}, false},
        {"PNG", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, false},
        {"GIF", {'G', 'I', 'F', '8', '9', 'a'}, false},
        {"BMP", {'B', 'M', 0x36, 0, 0, 0}, false},
        {"TIFF, little-endian", {'I', 'I', 0x2A, 0}, false},
        {"TIFF, big-endian", {'M', 'M', 0, 0x2A}, false},
        {"ISO BMFF of another brand", {0, 0, 0, 0x18, 'f', 't', 'y', 'p', 'a', 'v', 'i', 'f'}, false},
        {"QOI", {'q', 'o', 'i', 'f'}, false},
        {"empty", {}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsJxlSignature(c.Head), c.Want) << c.Name;
}

std::optional<TPictureHeader> Probe(const TBytes& bytes, int64_t position = 0) {
    // The stream starts at `position`, so the probe must read from where the stream stands rather
    // than from byte 0.
    TMemoryStream stream(bytes);
    stream.SetPosition(position);
    return ProbeJxlHeader(stream);
}

using JxlProbe = JxlToolsTest;

// The header tells the stored size, so for orientations 5 and up the width is djxl's shown height.
// The same file behind 100 bytes of 0xEE, probed at position 100, must give the same width.
TEST_F(JxlProbe, StoredSizeFromTheHeader) {
    const struct {
        const char* Name;
        TSource Source;
        int Orientation;
        const char* Options;
        bool Alpha;
    } cases[] = {
        {"bare codestream", TSource::Rgba16, 1, "-d 0 --container=0", true},
        {"container", TSource::Rgb8, 1, "-d 1 --container=1", false},
        {"animation", TSource::Animation, 1, "-d 0", true},
        {"recompressed JPEG shown turned", TSource::Jpeg, 6, "--lossless_jpeg=1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TBytes file = Encode(MakeSource(c.Source, c.Orientation), c.Options);
        const TReferencePicture shown = ReferenceDecode(file, c.Alpha);
        ASSERT_FALSE(shown.Rgba.empty());
        const bool turned = c.Orientation >= 5;
        const std::optional<TPictureHeader> header = Probe(file);
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->Width, turned ? shown.Height : shown.Width);
        EXPECT_EQ(header->Height, turned ? shown.Width : shown.Height);

        TBytes embedded(100 + file.size(), 0xEE);
        std::copy(file.begin(), file.end(), embedded.begin() + 100);
        const std::optional<TPictureHeader> fromPosition = Probe(embedded, 100);
        ASSERT_TRUE(fromPosition.has_value()) << "from position 100";
        EXPECT_EQ(fromPosition->Width, header->Width);
    }
}

// A container around a bare codestream with a metadata box of `metadataSize`
// bytes before it.
TBytes Contained(const TBytes& codestream, size_t metadataSize) {
    // Signature, then ftyp, xml and jxlc boxes. Each box's big-endian size counts its 8-byte
    // header, so the 12-byte ftyp content makes a 20-byte box.
    TBytes file{0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    const auto box = [&file](const char* type, const TBytes& content) {
        PutBE32(file, static_cast<uint32_t>(content.size() + 8));
        file.insert(file.end(), type, type + 4);
        file.insert(file.end(), content.begin(), content.end());
    };
    box("ftyp", {'j', 'x', 'l', ' ', 0, 0, 0, 0, 'j', 'x', 'l', ' '});
    box("xml ", TBytes(metadataSize, ' '));
    box("jxlc", codestream);
    return file;
}

// Metadata of 10, 5000 and 300000 bytes sits before the codestream box. The probe must get past
// it, and a full decode must give the bare codestream's pixels.
TEST_F(JxlProbe, ReadsPastMetadataBoxes) {
    const TBytes codestream = Encode(MakeSource(TSource::Rgba8), "-d 1 --container=0");
    ASSERT_FALSE(codestream.empty());
    const TRgbaPixels bare = DecodeJxl(codestream);
    for (size_t metadataSize : {size_t{10}, size_t{5000}, size_t{300000}}) {
        const TBytes file = Contained(codestream, metadataSize);
        const std::optional<TPictureHeader> header = Probe(file);
        ASSERT_TRUE(header.has_value()) << metadataSize << " bytes of metadata";
        EXPECT_EQ(header->Width, bare.Width);
        EXPECT_EQ(header->Height, bare.Height);
        EXPECT_EQ(DecodeJxl(file).Rgba, bare.Rgba) << metadataSize << " bytes of metadata";
    }
}

TEST(JxlProbeCrafted, SizeAsWrittenOrNothing) {
    // The probe reports even sizes the decoder refuses.
    const std::optional<TPictureHeader> huge = Probe(CodestreamHeader(100000, 70000));
    ASSERT_TRUE(huge.has_value()) << "the probe tells the size; the decoder judges it";
    EXPECT_EQ(huge->Width, 100000);
    EXPECT_EQ(huge->Height, 70000);

    const TBytes header = CodestreamHeader(5000, 3);
    const struct {
        const char* Name;
        TBytes Bytes;
    } refused[] = {
        {"size header cut short", Cut(header, 4)},
        {"signature alone", {0xFF, 0x0A}},
        {"PNG", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R'}},
        {"empty", {}},
    };
    for (const auto& r : refused) EXPECT_FALSE(Probe(r.Bytes).has_value()) << r.Name;
}

}  // namespace
