#include "pictures/png/png_direct.h"

#include <cstring>

#include "base/two_threads.h"
#include "pictures/gdi/gdi.h"
#include "pictures/png/png_image.h"
#include "pictures/png/png_image_data_stream.h"
#include "pictures/png/png_layout.h"
#include "pictures/png/png_whole_data.h"

namespace {

// https://www.w3.org/TR/png/#5PNG-file-signature
constexpr uint8_t Signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

struct TPngHeaderFields {
    uint32_t Width = 0, Height = 0;
    uint8_t BitDepth = 0, ColorType = 0, Compression = 0, Interlace = 0;
};

// The signature and a 13-byte IHDR chunk, as the reader would accept them.
std::optional<TPngHeaderFields> ReadHeaderFields(TStream& stream) {
    uint8_t head[8 + 8 + 13];
    if (ReadUpTo(stream, head, sizeof head) != sizeof head || std::memcmp(head, Signature, 8) != 0) return {};
    if (ReadBigEndian32(head + 8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0) return {};
    const uint8_t* data = head + 16;
    return TPngHeaderFields{ReadBigEndian32(data), ReadBigEndian32(data + 4), data[8], data[9], data[10], data[12]};
}

// What a walk over the chunks after the header finds.
struct TChunkWalk {
    bool OpaqueToTheEnd = false;  // IEND reached, and no transparent colour on the way
    uint64_t FirstRunBytes = 0;   // of the image data in the first run of IDAT chunks
};

// Walks the chunks after the header up to IEND by their lengths.
TChunkWalk WalkChunks(TStream& stream) {
    int64_t position = stream.Position() + 4;  // the header's CRC
    const int64_t size = stream.Size();
    TChunkWalk walk;
    bool inFirstRun = false, firstRunOver = false;
    for (;;) {
        stream.SetPosition(position);
        uint8_t lengthAndName[8];
        if (ReadUpTo(stream, lengthAndName, 8) != 8) return walk;
        if (std::memcmp(lengthAndName + 4, "tRNS", 4) == 0) return walk;
        if (std::memcmp(lengthAndName + 4, "IEND", 4) == 0) {
            walk.OpaqueToTheEnd = true;
            return walk;
        }
        const uint32_t length = ReadBigEndian32(lengthAndName);
        const bool imageData = std::memcmp(lengthAndName + 4, "IDAT", 4) == 0;
        firstRunOver = firstRunOver || (inFirstRun && !imageData);
        inFirstRun = imageData && !firstRunOver;
        if (inFirstRun) walk.FirstRunBytes += length;
        position += 8 + int64_t{length} + 4;
        if (position > size) return walk;
    }
}

class TPngDirectDecoder : public TDirectDecoder {
public:
    TPngDirectDecoder(TStream& stream, const TPngHeaderFields& header, uint64_t imageDataBytes)
        : FStream(stream), FStart(stream.Position()), FHeader(header), FImageDataBytes(imageDataBytes) {}
    int Width() const override { return int(FHeader.Width); }
    int Height() const override { return int(FHeader.Height); }
    void DecodeInto(uint32_t* pixels, TDecodeProgress* progress) override {
        FStream.SetPosition(FStart);
        TPngImage png;
        if (FHeader.BitDepth == 8) {
            png.LoadPixelsInto(FStream, pixels, progress);
            return;
        }
        png.LoadFromStream(FStream);
        Widen(png, pixels);
    }
    // The image data are inflated whole where they fit beside the rows;
    // others take the road through a buffer of the whole picture, which the
    // pages prepared ahead of the decoder make the faster one for them.
    bool DecodeRows(const TPixelRowsReader& reader) override {
        const uint64_t rows = uint64_t{FHeader.Height} * (1 + uint64_t{FHeader.Width} * 3);
        const uint64_t picture = uint64_t{FHeader.Width} * FHeader.Height * 4;
        if (FHeader.BitDepth != 8 || FHeader.Interlace != 0 || !WholeInflateFits(FImageDataBytes, rows, picture))
            return false;
        FStream.SetPosition(FStart);
        TPngImage png;
        png.LoadRowsInto(FStream, reader);
        return true;
    }

private:
    // Blue, green and red of the plane's 24-bit rows, with 255 beside them.
    static void Widen(const TPngImage& png, uint32_t* pixels) {
        const TChunkIHDR& header = png.Header();
        const size_t width = size_t(png.Width());
        OnTwoThreads(size_t(png.Height()), 64, [&](size_t first, size_t last) noexcept {
            for (size_t y = first; y < last; ++y) {
                const uint8_t* dib = header.DibRow(int64_t(y));
                uint32_t* pixel = pixels + y * width;
                for (size_t x = 0; x < width; ++x, dib += 3)
                    *pixel++ = 0xFF000000u | uint32_t(dib[2]) << 16 | uint32_t(dib[1]) << 8 | dib[0];
            }
        });
    }

    TStream& FStream;
    const int64_t FStart;
    const TPngHeaderFields FHeader;
    const uint64_t FImageDataBytes;
};

// The planes the usual road would allocate for this header stay within the
// pixel limit: above it, that road raises the reader's own error.
bool PlanesWithinLimit(const TPngHeaderFields& header) {
    const int64_t rowBytes = gdi::DibRowBytes(int64_t{header.Width}, 24);
    const int64_t dibBytes = rowBytes * int64_t{header.Height};
    return dibBytes * (header.BitDepth == 16 ? 2 : 1) < gdi::MaxPixelBytes();
}

}  // namespace

bool IsPngSignature(std::span<const uint8_t> head) {
    return head.size() >= 8 && std::memcmp(head.data(), Signature, 8) == 0;
}

std::optional<TPictureHeader> ProbePngHeader(TStream& stream) {
    const std::optional<TPngHeaderFields> header = ReadHeaderFields(stream);
    if (!header) return std::nullopt;
    return TPictureHeader{header->Width, header->Height};
}

std::unique_ptr<TDirectDecoder> OpenPngDirect(TStream& stream) {
    const int64_t start = stream.Position();
    const std::optional<TPngHeaderFields> header = ReadHeaderFields(stream);
    const bool taken = header && header->ColorType == ctRGB && (header->BitDepth == 8 || header->BitDepth == 16) &&
                       header->Width >= 1 && header->Width <= 65535 && header->Height >= 1 && header->Height <= 65535 &&
                       header->Compression == 0 && header->Interlace <= 1 && PlanesWithinLimit(*header);
    const TChunkWalk walk = taken ? WalkChunks(stream) : TChunkWalk{};
    stream.SetPosition(start);
    if (!walk.OpaqueToTheEnd) return nullptr;
    return std::make_unique<TPngDirectDecoder>(stream, *header, walk.FirstRunBytes);
}
