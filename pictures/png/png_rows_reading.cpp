#include "pictures/png/png_rows_reading.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "pictures/png/png_filter.h"
#include "pictures/row_batches.h"

namespace {

// Blue, green, red and 255 of a row's 8-bit RGB samples: each pixel's three
// bytes taken in one load (and the fourth, the next pixel's, shifted out);
// the last pixel alone, whose fourth byte lies beyond the row, byte by byte.
void Widen(const uint8_t* row, uint32_t* pixels, size_t width, const uint8_t* gamma) {
    if (gamma) {
        for (size_t x = 0; x < width; ++x, row += 3)
            pixels[x] = 0xFF000000u | uint32_t(gamma[row[0]]) << 16 | uint32_t(gamma[row[1]]) << 8 | gamma[row[2]];
        return;
    }
    for (size_t x = 0; x + 1 < width; ++x, row += 3) {
        uint32_t samples;
        std::memcpy(&samples, row, 4);
        if constexpr (std::endian::native == std::endian::little)
            pixels[x] = 0xFF000000u | __builtin_bswap32(samples) >> 8;
        else
            pixels[x] = 0xFF000000u | samples >> 8;
    }
    pixels[width - 1] = 0xFF000000u | uint32_t(row[0]) << 16 | uint32_t(row[1]) << 8 | row[2];
}

class TInflatedRows {
public:
    TInflatedRows(uint8_t* rows, int64_t width, int64_t height, const uint8_t* gamma)
        : FRows(rows),
          FWidth(size_t(width)),
          FHeight(int(height)),
          FGamma(gamma),
          FRowsABatch(RowsABatch(width, height)),
          FNoRowAbove(RowBytes()) {}

    int Batches() const { return (FHeight + FRowsABatch - 1) / FRowsABatch; }
    size_t BatchRoom() const { return size_t(FRowsABatch) * FWidth; }
    size_t PixelsOf(int batch) const { return size_t(std::min(FRowsABatch, FHeight - batch * FRowsABatch)) * FWidth; }

    // Undoes the filters of a batch's rows in place and widens them into
    // `pixels` (room for BatchRoom()).
    void Make(int batch, uint32_t* pixels) {
        const int from = batch * FRowsABatch, to = std::min(from + FRowsABatch, FHeight);
        for (int y = from; y < to; ++y, pixels += FWidth) {
            uint8_t* row = Row(y);
            UnfilterRow(row[0], row + 1, y == 0 ? FNoRowAbove.data() : Row(y - 1) + 1, FWidth * 3, 3);
            Widen(row + 1, pixels, FWidth, FGamma);
        }
    }

private:
    size_t RowBytes() const { return 1 + FWidth * 3; }
    uint8_t* Row(int y) const { return FRows + size_t(y) * RowBytes(); }

    uint8_t* const FRows;
    const size_t FWidth;
    const int FHeight;
    const uint8_t* const FGamma;
    const int FRowsABatch;
    const std::vector<uint8_t> FNoRowAbove;
};

}  // namespace

void ReadInflatedRows(uint8_t* rows, int64_t width, int64_t height, const uint8_t* gamma,
                      const TPixelRowsReader& reader) {
    TInflatedRows inflated(rows, width, height, gamma);
    const auto make = [&inflated](int batch, uint32_t* pixels) {
        inflated.Make(batch, pixels);
        return inflated.PixelsOf(batch);
    };
    HandBatches(inflated.Batches(), inflated.BatchRoom(), make, reader);
}
