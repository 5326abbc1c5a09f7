#include "analysis/color_table.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace {

constexpr size_t ColorsPerBlock = 65536;
// Up to this many pixels the table, when needed, has a slot and a half for
// each from the start (at most 24 MiB of keys), rather than growing.
constexpr size_t TableForEveryPixelUpTo = size_t{4} << 20;
// Every opaque colour, alpha 255 with any red, falls in one of 256 blocks.
constexpr size_t BlocksOfOpaquePictures = 256;
constexpr size_t WordsPerBitBlock = ColorsPerBlock / 64;

// The blocks may take as much memory as the picture's own pixels, and at
// least 32 MiB of bits (which small pictures with scattered alpha values
// need) or 64 MiB of counters (an opaque photograph's 256 blocks): that keeps
// a whole run within a few times the picture's size.
size_t BlockBudget(size_t pixelCount, TColorTable::TKeep keep) {
    const size_t least = keep == TColorTable::TKeep::Counts ? size_t{64} << 20 : size_t{32} << 20;
    return std::max(least, pixelCount * sizeof(TColor32));
}

size_t BlockBytes(TColorTable::TKeep keep) {
    return keep == TColorTable::TKeep::Counts ? ColorsPerBlock * sizeof(uint32_t) : WordsPerBitBlock * sizeof(uint64_t);
}

size_t BlocksWithin(size_t budgetBytes, TColorTable::TKeep keep) {
    return std::clamp<size_t>(budgetBytes / BlockBytes(keep), 1, ColorsPerBlock);
}

}  // namespace

size_t TColorTable::MaxBlocks(size_t pixelCount, TKeep keep) {
    return BlocksWithin(BlockBudget(pixelCount, keep), keep);
}

size_t TColorTable::BlockBudgetBytes(size_t pixelCount, TKeep keep) { return BlockBudget(pixelCount, keep); }

TColorTable::TColorTable(size_t pixelCount, TKeep keep, size_t blockBudgetBytes)
    : FKeep(keep), FRoom(pixelCount), FColors(pixelCount * sizeof(TColor32)), FBlockBytes(BlockBytes(keep)) {
    // Counters are 32 bits wide; every picture the bitmap limit allows fits.
    if (pixelCount > MostPixels) throw std::length_error("too many pixels for a colour table");
    if (pixelCount != 0 && FColors.Data() == nullptr) throw std::bad_alloc();
    FMaxBlocks = blockBudgetBytes != 0 ? BlocksWithin(blockBudgetBytes, keep) : MaxBlocks(pixelCount, keep);
    FDirectory.reset(new uint8_t*[ColorsPerBlock]());
    FBlockStore = PixelBlock(FMaxBlocks * FBlockBytes);
    if (FBlockStore.Data() == nullptr) throw std::bad_alloc();
}

TColorTable::~TColorTable() = default;

void TColorTable::Add(const TColor32* pixels, size_t count) {
    if (count > FRoom - FPixels) throw std::length_error("more pixels than the colour table was made for");
    if (count == 0) return;
    size_t from = 0;
    if (FPixels == 0) {
        // Each pass skips a pixel equal to the one before it; the very first
        // has none, so it is given one that differs.
        FPrevious = ~pixels[0];
    }
    FPixels += count;
    while (from < count) {
        if (!FDirectory)
            from = AddToTable(pixels, from, count);
        else if (FKeep == TKeep::Counts)
            from = AddToCounters(pixels, from, count);
        else
            from = AddToBits(pixels, from, count);
        if (from < count) MoveToTable();
    }
}

uint8_t* TColorTable::AddBlock(uint32_t upperBits) {
    if (FUsedBlocks == FMaxBlocks) return nullptr;
    // Past the blocks of an opaque picture, blocks holding few colours each
    // (scattered alpha) cost more memory than the table would.
    if (FUsedBlocks >= BlocksOfOpaquePictures && FUsedBlocks * FBlockBytes > FDistinct * TableBytesPerColor())
        return nullptr;
    uint8_t* block = FBlockStore.Data() + FUsedBlocks++ * FBlockBytes;
    FDirectory[upperBits] = block;
    return block;
}

// Runs of equal pixels are common (flat areas, few-colour pictures); skipping
// them is nearly free. Each of the three passes returns where it stopped:
// count, or the pixel whose block the budget had no room for.
size_t TColorTable::AddToBits(const TColor32* pixels, size_t from, size_t count) {
    // Kept in locals: the list's stores could otherwise alias them.
    uint8_t* const* const directory = FDirectory.get();
    TColor32* const colors = reinterpret_cast<TColor32*>(FColors.Data());
    size_t distinct = FDistinct;
    TColor32 previous = FPrevious;
    size_t i = from;
    for (; i < count; ++i) {
        const TColor32 color = pixels[i];
        if (color == previous) continue;
        auto* block = reinterpret_cast<uint64_t*>(directory[color >> 16]);
        if (block == nullptr) {
            FDistinct = distinct;
            block = reinterpret_cast<uint64_t*>(AddBlock(color >> 16));
            if (block == nullptr) break;
        }
        previous = color;
        uint64_t& word = block[(color >> 6) & (WordsPerBitBlock - 1)];
        const uint64_t bit = uint64_t{1} << (color & 63);
        if (word & bit) continue;
        word |= bit;
        colors[distinct++] = color;
    }
    FDistinct = distinct;
    FPrevious = previous;
    return i;
}

namespace {

// Calls meet(color, run) for each run of equal pixels in [from, count), in
// order; returns where meet first declined (it returns false), or count.
template <class Meet>
size_t ForEachRun(const TColor32* pixels, size_t from, size_t count, Meet meet) {
    size_t i = from;
    while (i < count) {
        size_t end = i + 1;
        while (end < count && pixels[end] == pixels[i]) ++end;
        if (!meet(pixels[i], static_cast<uint32_t>(end - i))) return i;
        i = end;
    }
    return count;
}

}  // namespace

size_t TColorTable::AddToCounters(const TColor32* pixels, size_t from, size_t count) {
    return ForEachRun(pixels, from, count, [this](TColor32 color, uint32_t run) {
        auto* block = reinterpret_cast<uint32_t*>(FDirectory[color >> 16]);
        if (block == nullptr) {
            block = reinterpret_cast<uint32_t*>(AddBlock(color >> 16));
            if (block == nullptr) return false;
        }
        uint32_t& pixelsOfColor = block[color & 0xFFFF];
        if (pixelsOfColor == 0) Meet(color);
        pixelsOfColor += run;
        return true;
    });
}

size_t TColorTable::AddToTable(const TColor32* pixels, size_t from, size_t count) {
    return ForEachRun(pixels, from, count, [this](TColor32 color, uint32_t run) {
        bool added = false;
        uint32_t* counter = TableCounter(color, added);
        if (added) Meet(color);
        if (counter) *counter += run;
        return true;
    });
}

size_t TColorTable::SlotOf(TColor32 color) const {
    // Spreads the colour over 32 bits, then maps it onto the table without a
    // division (multiply-shift range reduction): any size of table will do.
    const uint64_t mixed = (uint64_t{color} * 0x9E3779B97F4A7C15ull) >> 32;
    return static_cast<size_t>((mixed * FKeys.size()) >> 32);
}

// The counter of the colour (null when counts are not kept), added to the
// table when missing.
uint32_t* TColorTable::TableCounter(TColor32 color, bool& added) {
    const bool counting = FKeep == TKeep::Counts;
    if (color == 0) {
        added = !FHoldsZero;
        FHoldsZero = true;
        return counting ? &FZeroCount : nullptr;
    }
    // Room for one more first, so that the slot found stays where it is.
    if ((FFilled + 1) * 4 > FKeys.size() * 3) GrowTable();
    size_t slot = SlotOf(color);
    while (FKeys[slot] != 0 && FKeys[slot] != color) slot = NextSlot(slot);
    added = FKeys[slot] == 0;
    if (added) {
        FKeys[slot] = color;
        ++FFilled;
    }
    return counting ? &FCounts[slot] : nullptr;
}

void TColorTable::GrowTable() {
    if (FKeys.size() * 2 > UINT32_MAX) throw std::bad_alloc();
    std::vector<uint32_t> keys(std::max<size_t>(FKeys.size() * 2, 1024), 0);
    std::vector<uint32_t> counts(FKeep == TKeep::Counts ? keys.size() : 0, 0);
    keys.swap(FKeys);
    counts.swap(FCounts);
    for (size_t slot = 0; slot < keys.size(); ++slot) {
        if (keys[slot] == 0) continue;
        size_t to = SlotOf(keys[slot]);
        while (FKeys[to] != 0) to = NextSlot(to);
        FKeys[to] = keys[slot];
        if (!FCounts.empty()) FCounts[to] = counts[slot];
    }
}

// What the blocks hold goes into the table, colour by colour in the order
// met, and the blocks go.
void TColorTable::MoveToTable() {
    // Room for twice the colours met so far, and for pictures of up to a
    // few million pixels for every pixel: those then never grow the table.
    const size_t slots = std::max({size_t{1024}, FDistinct * 8 / 3, std::min(FRoom, TableForEveryPixelUpTo) * 3 / 2});
    if (slots > UINT32_MAX) throw std::bad_alloc();
    FKeys.assign(slots, 0);
    if (FKeep == TKeep::Counts) FCounts.assign(slots, 0);
    FFilled = 0;
    const TColor32* colors = Colors();
    for (size_t i = 0; i < FDistinct; ++i) {
        const TColor32 color = colors[i];
        const uint32_t* block = reinterpret_cast<const uint32_t*>(FDirectory[color >> 16]);
        const uint32_t count = FKeep == TKeep::Counts ? block[color & 0xFFFF] : 0;
        bool added = false;
        if (uint32_t* counter = TableCounter(color, added)) *counter = count;
    }
    FDirectory.reset();
    FBlockStore = PixelBlock();
    FUsedBlocks = 0;
}

uint64_t TColorTable::CountOf(TColor32 color) const {
    if (FKeep != TKeep::Counts) return 0;
    if (FDirectory) {
        const auto* block = reinterpret_cast<const uint32_t*>(FDirectory[color >> 16]);
        return block == nullptr ? 0 : block[color & 0xFFFF];
    }
    if (color == 0) return FHoldsZero ? FZeroCount : 0;
    for (size_t slot = SlotOf(color); FKeys[slot] != 0; slot = NextSlot(slot))
        if (FKeys[slot] == color) return FCounts[slot];
    return 0;
}
