/*
 * Drives TJPEGContext to decode a JPEG held in memory, either into a new DIB-backed TBitmap or
 * into 32-bit pixels the caller supplies. Every path calls Configure, Start, the row reads and
 * Finish in that order. The bitmap path checks the pixel limit between Configure and Start. It
 * builds its target after Start because the colour map exists only from then on. The direct paths
 * force FourBytes so that colour output arrives as Bgra32 and rows can go straight into 32-bit
 * pixels.
 */
#include "pictures/jpeg/jpeg_decode.h"

#include <vector>

#include "pictures/jpeg/jpeg_error.h"
#include "pictures/row_batches.h"

namespace {

// The pixel format the target bitmap must report for each kind; Bgr24 and Unsupported both fall
// through to pf24bit.
TPixelFormat PixelFormatOf(TJPEGOutputKind kind) {
    switch (kind) {
    case TJPEGOutputKind::Indexed8: return pf8bit;
    case TJPEGOutputKind::Bgra32:
    case TJPEGOutputKind::Cmyk32: return pf32bit;
    case TJPEGOutputKind::Bgr24:
    case TJPEGOutputKind::Unsupported: break;
    }
    return pf24bit;
}

// A header may describe a picture far beyond what we can hold (up to
// 65500 × 65500); refuse it before libjpeg allocates its buffers for it.
void RequireWithinPixelLimit(const TJPEGOutput& output) {
    if (output.Kind == TJPEGOutputKind::Unsupported) {
        return;  // refused by TJPEGContext::Start with its own code
    }
    // The limit uses the bits of the actual output kind, for example 8 for Indexed8.
    if (!gdi::MayAllocatePixels(output.Width, output.Height, output.BitsPerPixel())) {
        // The last error is set first, so the failure reads like a bitmap allocation that ran out
        // of memory.
        gdi::SetLastError(gdi::ERROR_NOT_ENOUGH_MEMORY);
        RaiseOutOfResources();
    }
}

// The bitmap libjpeg writes into: a bottom-up DIB of the output's format,
// built directly rather than through SetSize, which would first paint the
// whole picture white only for libjpeg to overwrite it.
std::unique_ptr<TBitmap> MakeTarget(const TJPEGOutput& output, const std::vector<gdi::PALETTEENTRY>& colors) {
    gdi::BitmapInfo info;
    info.Header.biWidth = output.Width;
    info.Header.biHeight = output.Height;
    info.Header.biBitCount = static_cast<uint16_t>(output.BitsPerPixel());
    // Palette entries go into the DIB colour table in blue, green, red, reserved order.
    for (const gdi::PALETTEENTRY& color : colors) {
        info.Colors.push_back({color.peBlue, color.peGreen, color.peRed, 0});
    }
    void* bits = nullptr;
    gdi::HBITMAP dib = gdi::CreateDIBSection(info, &bits);
    if (!dib || bits == nullptr) {
        RaiseOutOfResources();
    }
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetImage(MakeDibImage(dib, colors.empty() ? nullptr : gdi::CreatePalette(colors)));
    // The rows are written in the layout of the output kind, so a bitmap that reports any other
    // format is refused before any row is written.
    if (bitmap->PixelFormat() != PixelFormatOf(output.Kind)) {
        throw EInvalidGraphicOperation("JPEG target bitmap has an unexpected format");
    }
    return bitmap;
}

}  // namespace

std::unique_ptr<TBitmap> DecodeJPEGToBitmap(const uint8_t* data, size_t size, const TJPEGDecodeSettings& settings,
                                            size_t portion) {
    TJPEGContext context(data, size, portion);
    TJPEGOutput output = context.Configure(settings);
    RequireWithinPixelLimit(output);
    context.Start();
    std::unique_ptr<TBitmap> bitmap = MakeTarget(output, context.ColorMap());
    uint8_t* firstRow = bitmap->ScanLine(0);
    // The step is taken from the bitmap's own row addresses, so any row order the bitmap uses is
    // followed. A single-row picture needs no step.
    ptrdiff_t step = output.Height >= 2 ? bitmap->ScanLine(1) - firstRow : 0;
    // The bitmap's row size in bytes; ReadRows checks it against what libjpeg writes per row.
    size_t rowBytes = static_cast<size_t>(gdi::DibRowBytes(output.Width, output.BitsPerPixel()));
    context.ReadRows(firstRow, step, rowBytes);
    context.Finish();
    return bitmap;
}

// Only configures the output and never decodes. Grey or quantised output (Indexed8), and Bgr24
// from builds without the BGR extension, give nullopt.
std::optional<TJPEGOutput> OpaquePixelsOutput(const uint8_t* data, size_t size, TJPEGDecodeSettings settings) {
    settings.FourBytes = true;
    TJPEGContext context(data, size);
    const TJPEGOutput output = context.Configure(settings);
    const bool cmyk = output.Kind == TJPEGOutputKind::Cmyk32;
    if (output.Kind != TJPEGOutputKind::Bgra32 && !cmyk) return std::nullopt;
    if (!gdi::MayAllocatePixels(output.Width, output.Height, cmyk ? 32 : 24)) return std::nullopt;
    return output;
}

// `pixels` must hold Width × Height values. Rows are packed at width × 4 bytes, top row first. The
// output kind is not tested here; OpaquePixelsOutput decides it beforehand for the same data and
// settings.
void DecodeJPEGToOpaquePixels(const uint8_t* data, size_t size, TJPEGDecodeSettings settings, uint32_t* pixels,
                              TDecodeProgress* progress) {
    settings.FourBytes = true;
    TJPEGContext context(data, size);
    const TJPEGOutput output = context.Configure(settings);
    context.Start();
    const size_t rowBytes = size_t(output.Width) * 4;
    context.ReadRows(reinterpret_cast<uint8_t*>(pixels), static_cast<ptrdiff_t>(rowBytes), rowBytes, progress);
    context.Finish();
}

void DecodeJPEGToOpaqueRows(const uint8_t* data, size_t size, TJPEGDecodeSettings settings,
                            const TPixelRowsReader& reader) {
    settings.FourBytes = true;
    TJPEGContext context(data, size);
    const TJPEGOutput output = context.Configure(settings);
    context.Start();
    const size_t width = size_t(output.Width);
    const int rowsABatch = RowsABatch(output.Width, output.Height);
    // The batch count is rounded up: height 100 in batches of 32 rows gives 4 batches, and the
    // last reads only 4 rows.
    const int batches = (output.Height + rowsABatch - 1) / rowsABatch;
    // Each batch continues where the context stopped and returns the number of pixels it filled,
    // so a short last batch reports fewer pixels.
    const auto make = [&](int, uint32_t* pixels) {
        const JDIMENSION rows = context.ReadSomeRows(
            reinterpret_cast<uint8_t*>(pixels), static_cast<ptrdiff_t>(width * 4), width * 4, JDIMENSION(rowsABatch));
        return size_t(rows) * width;
    };
    HandBatches(batches, size_t(rowsABatch) * width, make, reader);
    context.Finish();
}
