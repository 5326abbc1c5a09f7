#pragma once
// The distinct 32-bit colours of a picture, met in one pass over its pixels
// in row order: how many there are, the order in which each first occurs
// and, when kept, how many pixels hold each. Colours are whole 32-bit values:
// two pixels that differ only in alpha are two colours.
//
// Colours live in blocks of 65536 that share their upper 16 bits (alpha and
// red), found through a directory: no hashing and no probing, which matters
// for photographs of millions of colours. A block is a bit per colour (8 KiB:
// an opaque picture needs at most 2 MiB, which stays in the cache), or a
// 32-bit counter per colour (256 KiB) when counts are kept. A picture whose
// colours spread over more blocks than the budget allows, or over so many
// that the blocks hold few colours each, goes on in an open-addressing table
// that grows with its colours; what was met so far moves there, so no pixel
// is read twice.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "pictures/gdi/pixel_block.h"
#include "pixels/color32.h"

class TColorTable {
public:
    enum class TKeep { Colors, Counts };

    // The most pixels a table counts: its counters are 32 bits wide.
    static constexpr size_t MostPixels = UINT32_MAX;

    // pixelCount: the most pixels that will be added, at most MostPixels; it
    // sizes the list of colours (reserved, touched only as it fills) and the
    // blocks' budget, which blockBudgetBytes replaces when not 0.
    TColorTable(size_t pixelCount, TKeep keep, size_t blockBudgetBytes = 0);
    ~TColorTable();
    TColorTable(const TColorTable&) = delete;
    TColorTable& operator=(const TColorTable&) = delete;

    // The next pixels of the picture, in row order. Adding more than the
    // pixel count given is a programming error (std::length_error).
    void Add(const TColor32* pixels, size_t count);

    size_t Distinct() const { return FDistinct; }
    // The pixels added so far.
    uint64_t Pixels() const { return FPixels; }
    // The Distinct() colours, in the order they first occurred.
    const TColor32* Colors() const { return reinterpret_cast<const TColor32*>(FColors.Data()); }
    bool KeepsCounts() const { return FKeep == TKeep::Counts; }
    // The pixels of that colour added so far; 0 for a colour not met, and
    // for every colour when counts are not kept.
    uint64_t CountOf(TColor32 color) const;
    // The most blocks a table for that many pixels may have by default.
    static size_t MaxBlocks(size_t pixelCount, TKeep keep);
    // The memory those blocks may take.
    static size_t BlockBudgetBytes(size_t pixelCount, TKeep keep);
    // True while the colours are in blocks, not in the table (for tests).
    bool InBlocks() const { return FDirectory != nullptr; }

private:
    size_t AddToBits(const TColor32* pixels, size_t from, size_t count);
    size_t AddToCounters(const TColor32* pixels, size_t from, size_t count);
    size_t AddToTable(const TColor32* pixels, size_t from, size_t count);
    // Null when the budget or the colours met so far would rather have the
    // table.
    uint8_t* AddBlock(uint32_t upperBits);
    // What the table takes per colour at its fullest: a key, with a counter
    // when counts are kept, in slots at most three quarters full that double.
    size_t TableBytesPerColor() const { return FKeep == TKeep::Counts ? 22 : 11; }
    void MoveToTable();
    void Meet(TColor32 color) { reinterpret_cast<TColor32*>(FColors.Data())[FDistinct++] = color; }

    // The table: open addressing with linear probing, at most three quarters
    // full. Colour 0 marks an empty slot, so colour 0 itself is kept beside
    // it.
    size_t SlotOf(TColor32 color) const;
    size_t NextSlot(size_t slot) const { return slot + 1 == FKeys.size() ? 0 : slot + 1; }
    uint32_t* TableCounter(TColor32 color, bool& added);
    void GrowTable();

    const TKeep FKeep;
    const size_t FRoom;
    PixelBlock FColors;
    size_t FDistinct = 0;
    uint64_t FPixels = 0;
    TColor32 FPrevious = 0;  // the last pixel the bit pass met, once FPixels > 0

    size_t FBlockBytes;
    size_t FMaxBlocks;
    std::unique_ptr<uint8_t*[]> FDirectory;  // 65536 entries; null once in the table
    PixelBlock FBlockStore;                  // room for every block at once, zeroed by the system as used
    size_t FUsedBlocks = 0;

    std::vector<uint32_t> FKeys;
    std::vector<uint32_t> FCounts;  // beside FKeys, when counts are kept
    size_t FFilled = 0;
    bool FHoldsZero = false;
    uint32_t FZeroCount = 0;
};
