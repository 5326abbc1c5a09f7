#pragma once
// A palette: colours, each with the pixels it stands for and its luminosity,
// in the order they are listed. A picture's exact palette lists each of its
// distinct colours once. The strip files (LuminosityValues.txt, Palette.bmp)
// list the palette's pairs instead (luminosity.h), which keep a single entry
// for all colours of luminosity 0.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/color_table.h"
#include "analysis/large_block_allocator.h"
#include "analysis/luminosity.h"

struct TPaletteEntry {
    TColor32 Color;
    float Luminosity;
    uint64_t Count;  // the pixels it stands for; 0 when not counted
};
using TPaletteEntries = std::vector<TPaletteEntry, TLargeBlockAllocator<TPaletteEntry>>;

struct TPalette {
    TPaletteEntries Entries;
    uint64_t Pixels = 0;   // the pixels counted
    bool Counted = false;  // whether the entries' counts were kept
    // Whether the strip files list an entry of colour 0 after the colours
    // when none of them has luminosity 0. They always listed a sample as
    // large as the picture, whose room after the colours read 0: a picture
    // with fewer colours than pixels has that entry, and keeps it.
    bool ZeroRow = false;
};

// The table's colours in first occurrence order, counted when it counts.
TPalette ExactPalette(const TColorTable& table);

// The pairs of colours[0 .. count - 1] as the strip files list them, in that
// order: every colour whose luminosity is not 0, and of those of luminosity
// 0 only the first; when there is none and zeroRow holds, (0, colour 0)
// after the colours.
TPixelData StripPairs(const TColor32* colors, size_t count, bool zeroRow);
TPixelData StripPairs(const TColorTable& table);

// The entry of each pair, its count taken from the table (0 when it keeps
// none); each pair of luminosity 0 stands for every colour of the table
// whose red, green and blue are 0, in first occurrence order.
TPalette PaletteOfPairs(const TPixelData& pairs, const TColorTable& table);
