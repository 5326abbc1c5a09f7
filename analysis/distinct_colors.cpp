#include "analysis/distinct_colors.h"

#include <algorithm>
#include <vector>

#include "analysis/color_table.h"

namespace {

// Exact count without the table's memory risk: the pixels are distributed by
// their upper 16 bits (keeping only the lower 16, two bytes each), then each
// group is counted with one 8 KiB bit set that the group's own values clear
// again afterwards.
int64_t CountDistinctByPartition(const TColor32* pixels, size_t count) {
    std::vector<size_t> groupStart(65536 + 1, 0);
    for (size_t i = 0; i < count; ++i) ++groupStart[(pixels[i] >> 16) + 1];
    for (size_t group = 0; group < 65536; ++group) groupStart[group + 1] += groupStart[group];

    std::vector<uint16_t> lowerBits(count);
    std::vector<size_t> next(groupStart.begin(), groupStart.end() - 1);
    for (size_t i = 0; i < count; ++i) lowerBits[next[pixels[i] >> 16]++] = static_cast<uint16_t>(pixels[i]);

    std::vector<uint64_t> seen(65536 / 64, 0);
    int64_t distinct = 0;
    for (size_t group = 0; group < 65536; ++group) {
        const uint16_t* first = lowerBits.data() + groupStart[group];
        const uint16_t* last = lowerBits.data() + groupStart[group + 1];
        for (const uint16_t* value = first; value != last; ++value) {
            uint64_t& word = seen[*value >> 6];
            const uint64_t bit = uint64_t{1} << (*value & 63);
            distinct += (word & bit) == 0;
            word |= bit;
        }
        for (const uint16_t* value = first; value != last; ++value) seen[*value >> 6] = 0;
    }
    return distinct;
}

// A probe of at most 65536 pixels spread evenly over the picture: when even
// they fall into more blocks of 65536 colours than a colour table may have,
// so does the whole picture, and the partition's count takes less memory
// than the table would (both roads give the same count).
bool BitSetMayFit(const TColor32* pixels, size_t count) {
    const size_t maxBlocks = TColorTable::MaxBlocks(count, TColorTable::TKeep::Colors);
    std::vector<uint64_t> seen(65536 / 64, 0);
    size_t blocks = 0;
    const size_t step = std::max<size_t>(1, count / 65536);
    for (size_t i = 0; i < count; i += step) {
        const uint32_t block = pixels[i] >> 16;
        uint64_t& word = seen[block >> 6];
        const uint64_t bit = uint64_t{1} << (block & 63);
        if (word & bit) continue;
        word |= bit;
        if (++blocks > maxBlocks) return false;
    }
    return true;
}

}  // namespace

int64_t CountDistinct(const TColor32* pixels, size_t count) {
    if (!BitSetMayFit(pixels, count)) return CountDistinctByPartition(pixels, count);
    TColorTable table(count, TColorTable::TKeep::Colors);
    table.Add(pixels, count);
    return static_cast<int64_t>(table.Distinct());
}

namespace {

size_t PixelCount(const TCustomBitmap32& bmp) { return size_t(bmp.Width()) * size_t(bmp.Height()); }

bool HasPixels(const TCustomBitmap32& bmp) { return bmp.Width() > 0 && bmp.Height() > 0 && bmp.Bits() != nullptr; }

}  // namespace

std::optional<int64_t> CountDistinctColors(const TCustomBitmap32& bmp) {
    if (!HasPixels(bmp)) return std::nullopt;
    return CountDistinct(bmp.Bits(), PixelCount(bmp));
}

std::string DistinctColorsCaption(int64_t count) { return "Distinct Colors: " + std::to_string(count); }

void MakeSampleColorImage(const TColorTable& table, int width, int height, std::unique_ptr<TBitmap32>& sample) {
    // The previous sample goes first, so two samples never exist at once.
    sample.reset();
    sample = std::make_unique<TBitmap32>();
    sample->SetSize(width, height);
    // A fresh store reads 0 everywhere: the tail after the colours is left as is.
    std::copy_n(table.Colors(), table.Distinct(), sample->Bits());
}

std::optional<int64_t> CreateSampleColorImage(const TCustomBitmap32& source, std::unique_ptr<TBitmap32>& sample) {
    if (!HasPixels(source)) return std::nullopt;
    TColorTable table(PixelCount(source), TColorTable::TKeep::Colors);
    table.Add(source.Bits(), PixelCount(source));
    MakeSampleColorImage(table, source.Width(), source.Height(), sample);
    return static_cast<int64_t>(table.Distinct());
}
