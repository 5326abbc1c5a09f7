/*
 * Decodes the image data of an IDAT chunk along one of three roads, chosen by TPngImage's direct
 * fields. TPngImageDataStream inflates that chunk together with the IDAT chunks that follow it.
 * With a row reader set, the data are inflated whole if InflateWholeImageData takes them, or else
 * streamed, and are handed over as 32-bit rows. With a pixel target set, rows are converted
 * straight into it. Otherwise each row goes into the header chunk's DIB, extra and alpha rows. The
 * streamed roads end with Finish, which reads to the end of the last chunk and checks its CRC.
 */
#include "pictures/png/png_chunks.h"
#include "pictures/png/png_errors.h"
#include "pictures/png/png_image.h"
#include "pictures/png/png_image_data_stream.h"
#include "pictures/png/png_layout.h"
#include "pictures/png/png_palettes.h"
#include "pictures/png/png_row_convert.h"
#include "pictures/png/png_row_decoder.h"
#include "pictures/png/png_rows_reading.h"
#include "pictures/png/png_whole_data.h"

#include <algorithm>
#include <vector>

// Adam7 passes scatter pixels over the picture, so delivered counts pixels rather than rows: a
// complete 10 × 10 picture sums to 100 over its passes, and anything less means some pixels were
// never written.
void TChunkIDAT::DecodeIntoTarget(TPngImageDataStream& data, const TPngRowLayout& layout, const uint8_t* gamma) {
    TPngImage& owner = Owner();
    const size_t width = size_t(layout.Width), count = width * size_t(layout.Height);
    uint32_t* const pixels = owner.FDirectPixels;
    // Interlaced rows come in passes: none is final before the last.
    TDecodeProgress* const progress = layout.Adam7 ? nullptr : owner.FDirectProgress;
    size_t delivered = 0;
    DecodePngRows(data, layout, [&](const uint8_t* row, int64_t y, const TPngRowPlacement& placement) {
        ConvertColor8To32(row, pixels + size_t(y) * width, placement, gamma);
        delivered += size_t(placement.PixelCount);
        if (progress) progress->RowsDone(int(y) + 1);
    });
    // The OR below changes no pixel already written, whose top byte is already 255, and makes the
    // caller's zero-filled pixels opaque.
    data.Finish();
    // Pixels the data never reached are black, as in a plane of zeros.
    if (delivered < count)
        for (size_t i = 0; i < count; ++i) pixels[i] |= 0xFF000000u;
}

void TChunkIDAT::DecodeToReader(TStream& stream, uint32_t size, const TPngRowLayout& layout, const uint8_t* gamma) {
    const TPixelRowsReader& reader = *Owner().FDirectRows;
    const int64_t start = stream.Position();
    const size_t width = size_t(layout.Width), height = size_t(layout.Height);
    if (const std::optional<TInflatedData> inflated =
            InflateWholeImageData(stream, size, height * (1 + 3 * width), uint64_t{width} * height * 4)) {
        ReadInflatedRows(inflated->Bytes.get(), layout.Width, layout.Height, gamma, reader);
        return;
    }
    // Data the whole-buffer road would not take as they are: zlib's streaming
    // meets them as it always has, a batch of rows widened at a time.
    stream.SetPosition(start);
    TPngImageDataStream data(stream, size);
    // Rows of at most 64 Ki pixels a batch: a width of 1000 gives 65 rows, a width of 65535 gives
    // 1, and a picture of 10 rows 100 wide is clamped to one batch of 10.
    const size_t rowsABatch = std::clamp<size_t>((size_t{64} << 10) / width, 1, height);
    std::vector<uint32_t> batch(rowsABatch * width);
    size_t inBatch = 0, delivered = 0;
    // Rows are placed in the order they arrive and y is ignored, which holds for the
    // non-interlaced pictures this road is for.
    DecodePngRows(data, layout, [&](const uint8_t* row, int64_t, const TPngRowPlacement& placement) {
        ConvertColor8To32(row, batch.data() + inBatch * width, placement, gamma);
        if (++inBatch == rowsABatch) {
            reader(batch.data(), inBatch * width);
            delivered += inBatch;
            inBatch = 0;
        }
    });
    data.Finish();
    // Rows the data never reached are black, as in a plane of zeros.
    std::fill(batch.begin() + ptrdiff_t(inBatch * width), batch.end(), 0xFF000000u);
    // Height 10, batches of 4, data for 6 rows: rows 6 and 7 are blacked first, the partial batch
    // goes out as four rows, then the batch is blacked whole and two black rows end it.
    while (delivered < height) {
        const size_t count = std::min(rowsABatch, height - delivered);
        reader(batch.data(), count * width);
        delivered += count;
        std::fill(batch.begin(), batch.begin() + ptrdiff_t(inBatch * width), 0xFF000000u);
        inBatch = 0;
    }
}

void TChunkIDAT::LoadFromStream(TStream& stream, uint32_t size) {
    TPngImage& owner = Owner();
    TChunkIHDR& header = owner.Header();
    const TIHDRData& ihdr = header.IHDRData();
    const TPngRowConverter convert = PngRowConverter(ihdr.ColorType, ihdr.BitDepth);
    if (!convert) throw EPNGInvalidBitDepth(png_messages::InvalidBitDepth);
    // Grey pictures take their ramp with the gamma known now, over any PLTE.
    if (ihdr.ColorType == ctGrey || ihdr.ColorType == ctGreyAlpha)
        header.SetPalette(GreyRamp(1 << header.BitmapInfo().Header.biBitCount, owner.GammaTable()));

    // A null table means no correction, as AssignSamples also passes.
    const bool identity = owner.GammaTable() == IdentityGammaTable();
    const uint8_t* gamma = identity ? nullptr : owner.GammaTable().data();
    const TPngRowLayout layout{ihdr.ColorType, ihdr.BitDepth, ihdr.Width, ihdr.Height, ihdr.InterlaceMethod == 1};
    // The reader road takes the raw stream and length, because the whole-data road reads the
    // chunks itself and builds a data stream only when it falls back to streaming.
    if (owner.FDirectRows) return DecodeToReader(stream, size, layout, gamma);
    TPngImageDataStream data(stream, size);
    if (owner.FDirectPixels) {
        DecodeIntoTarget(data, layout, gamma);
        return;
    }
    DecodePngRows(data, layout, [&](const uint8_t* row, int64_t y, const TPngRowPlacement& placement) {
        const TPngRowTarget target{header.DibRow(y), header.ExtraRow(y), header.AlphaRow(y)};
        convert(row, target, placement, gamma);
    });
    data.Finish();
}
