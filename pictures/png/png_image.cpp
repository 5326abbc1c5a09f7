/*
 * Implements TPngImage. A load first resets the picture with Forget. ReadChunks then checks the
 * signature and creates one chunk object per chunk up to IEND; each object reads its own data, the
 * header preparing the planes and the first IDAT decoding every row. The direct loads only set the
 * target pointers that TChunkIHDR and TChunkIDAT consult, and clear them again however the load
 * ends. AssignSamples builds the same header-and-planes state without a file. AssignTo and
 * CopyInto hand the picture on by cloning its chunks or rendering it into a bitmap.
 */
#include "pictures/png/png_image.h"

#include "pictures/png/png_row_convert.h"

#include <cstring>
#include <typeinfo>

#include "base/scope_guard.h"
#include "pictures/exif_orientation.h"
#include "pictures/png/png_image_data_stream.h"
#include "pictures/png/png_layout.h"

namespace {

// https://www.w3.org/TR/png/#5PNG-file-signature
constexpr uint8_t Signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

}  // namespace

TPngImage::TPngImage() : FGammaTable(IdentityGammaTable()), FInverseGamma(IdentityGammaTable()) {}

TPngImage::~TPngImage() = default;

int TPngImage::Width() const {
    // Zero when the list is empty or does not start with a header, where Header would throw
    // instead.
    const auto* header = FChunkList.empty() ? nullptr : dynamic_cast<const TChunkIHDR*>(FChunkList.front().get());
    return header ? int(header->IHDRData().Width) : 0;
}

int TPngImage::Height() const {
    const auto* header = FChunkList.empty() ? nullptr : dynamic_cast<const TChunkIHDR*>(FChunkList.front().get());
    return header ? int(header->IHDRData().Height) : 0;
}

TChunkIHDR& TPngImage::Header() const {
    auto* header = FChunkList.empty() ? nullptr : dynamic_cast<TChunkIHDR*>(FChunkList.front().get());
    if (!header) throw EPNGHeaderNotPresent(png_messages::HeaderNotPresent);
    return *header;
}

gdi::HPALETTE TPngImage::Palette() const {
    // Checked first so an empty picture yields no palette instead of Header's exception.
    if (FChunkList.empty()) return nullptr;
    return Header().ImagePalette();
}

// https://www.w3.org/TR/png-3/#eXIf: one chunk at most, holding the block
// without the "Exif\0\0" that JPEG files put before it (which some writers
// keep, and ExifOrientation passes over).
int TPngImage::Orientation() const {
    // The first eXIf chunk in the list decides.
    for (const auto& chunk : FChunkList)
        if (chunk->Name() == "eXIf") return ExifOrientation(chunk->Data());
    return 1;
}

// The direct pointers are left alone: LoadPixelsInto and LoadRowsInto set them before
// LoadFromStream calls Forget. FCheckCRC is kept too.
void TPngImage::Forget() {
    FChunkList.clear();
    FHeldChunkBytes = 0;
    FGammaTable = IdentityGammaTable();
    FInverseGamma = IdentityGammaTable();
    FInterlaceMethod = imNone;
}

void TPngImage::LoadFromStream(TStream& stream) {
    Forget();
    // A failed load leaves no half-decoded picture behind to be drawn.
    const ScopeFail forgetChunks([this] { FChunkList.clear(); });
    ReadChunks(stream);
    // Reached only when ReadChunks returns, so observers hear only of a complete load.
    Changed();
}

void TPngImage::LoadPixelsInto(TStream& stream, uint32_t* pixels, TDecodeProgress* progress) {
    FDirectPixels = pixels;
    FDirectProgress = progress;
    // Cleared on return and on throw alike, so a later plain LoadFromStream decodes into planes
    // again and no pointer to the caller's buffer stays behind.
    const ScopeExit forgetPixels([this] {
        FDirectPixels = nullptr;
        FDirectProgress = nullptr;
    });
    LoadFromStream(stream);
}

void TPngImage::LoadRowsInto(TStream& stream, const TPixelRowsReader& reader) {
    FDirectRows = &reader;
    const ScopeExit forgetReader([this] { FDirectRows = nullptr; });
    LoadFromStream(stream);
}

void TPngImage::AssignSamples(uint32_t width, uint32_t height, bool alpha,
                              const std::function<void(uint32_t y, uint8_t* samples)>& fillRow) {
    Forget();
    const ScopeFail forgetChunks([this] { FChunkList.clear(); });
    const uint8_t colorType = alpha ? ctRGBAlpha : ctRGB;
    FChunkList.push_back(CreateChunk(*this, "IHDR"));
    TChunkIHDR& header = Header();
    // Describe runs Process, so with this header at the front of the list the planes are prepared
    // and checked against the pixel limit.
    header.Describe({width, height, 8, colorType, 0, 0, 0});
    const TPngRowConverter convert = PngRowConverter(colorType, 8);
    // One row of samples reused for every row: 100 pixels with alpha take 400 bytes.
    std::vector<uint8_t> samples(size_t(width) * (alpha ? 4 : 3));
    const TPngRowPlacement placement{0, 1, int64_t{width}};
    for (uint32_t y = 0; y < height; ++y) {
        fillRow(y, samples.data());
        convert(samples.data(), {header.DibRow(y), header.ExtraRow(y), header.AlphaRow(y)}, placement, nullptr);
    }
    // No IDAT chunk is added, since the pixels already sit in the header's planes.
    FChunkList.push_back(CreateChunk(*this, "IEND"));
    Changed();
}

void TPngImage::HoldChunkBytes(uint32_t size) {
    // Checked before counting: with 60 MiB held, a 5 MiB chunk would reach 65 MiB and is refused,
    // leaving the count unchanged.
    if (FHeldChunkBytes + size > MaxHeldChunkBytes) throw EPNGOutMemory(png_messages::OutMemory);
    FHeldChunkBytes += size;
}

void TPngImage::ReadChunks(TStream& stream) {
    uint8_t signature[8];
    if (ReadUpTo(stream, signature, 8) != 8 || std::memcmp(signature, Signature, 8) != 0)
        throw EPNGInvalidFileHeader(png_messages::InvalidFileHeader);
    bool hasImageData = false;
    for (;;) {
        uint8_t lengthAndName[8];
        const size_t got = ReadUpTo(stream, lengthAndName, 8);
        // Fewer than 4 bytes is an unexpected end; 4 to 7 bytes is reported as a CRC error.
        if (got < 4) throw EPngUnexpectedEnd(png_messages::UnexpectedEnd);
        if (got < 8) throw EPngInvalidCRC(png_messages::InvalidCRC);
        const uint32_t length = ReadBigEndian32(lengthAndName);
        const std::string name(reinterpret_cast<const char*>(lengthAndName + 4), 4);
        if (FChunkList.empty() && name != "IHDR") throw EPNGIHDRNotFirst(png_messages::IHDRNotFirst);
        // Chromaticities are not used, and image data after the first run of
        // IDAT chunks have no rows left to fill: both are passed over unread.
        if (name == "cHRM" || (name == "IDAT" && hasImageData)) {
            // Skips data and CRC unchecked. The first IDAT's data stream has already read through
            // the IDAT chunks that directly follow it.
            stream.SetPosition(stream.Position() + int64_t{length} + 4);
            continue;
        }
        FChunkList.push_back(CreateChunk(*this, name));
        TChunk& chunk = *FChunkList.back();
        // A chunk that is exactly TChunk had no class for its name. It is refused only when
        // critical; an unknown ancillary chunk is kept as plain data.
        if (typeid(chunk) == typeid(TChunk) && IsCriticalChunkName(name))
            throw EPNGUnknownCriticalChunk(png_messages::UnknownCriticalChunk);
        chunk.LoadFromStream(stream, length);
        if (name == "IDAT") hasImageData = true;
        if (name == "IEND") break;
    }
    // Only reached after IEND, so a file without IDAT fails after every chunk has been read.
    if (!hasImageData) throw EPNGNoImageData(png_messages::NoImageData);
}

void TPngImage::AssignTo(TGraphic& dest) const {
    if (auto* png = dynamic_cast<TPngImage*>(&dest)) {
        CopyInto(*png);
        return;
    }
    auto* bitmap = dynamic_cast<TBitmap*>(&dest);
    if (bitmap && !FChunkList.empty() && dynamic_cast<const TChunkIHDR*>(FChunkList.front().get())) {
        RenderInto(*bitmap);
        return;
    }
    TGraphic::AssignTo(dest);
}

void TPngImage::CopyInto(TPngImage& dest) const {
    if (&dest == this) return;
    TPNGList copies;
    copies.reserve(FChunkList.size());
    // Clones bound to dest are collected first, so a throwing Clone leaves dest's list as it was.
    for (const auto& chunk : FChunkList) copies.push_back(chunk->Clone(dest));
    dest.FChunkList = std::move(copies);
    dest.FInterlaceMethod = FInterlaceMethod;
    dest.FCheckCRC = FCheckCRC;
    dest.FGammaTable = FGammaTable;
    dest.FInverseGamma = FInverseGamma;
    dest.Changed();
}
