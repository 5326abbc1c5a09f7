#pragma once
// The two lists a palette run writes, both in the chosen order:
//   Pairs   the entries of Palette.bmp and LuminosityValues.txt, as those
//           files have always listed them (one entry for all colours of
//           luminosity 0, the zero row included: palette.h);
//   Colors  the picture's exact palette, each distinct colour once, counted
//           when the table counts, for the other formats.

#include "analysis/color_table.h"
#include "analysis/palette.h"
#include "analysis/palette_order.h"

struct TPaletteLists {
    TPixelData Pairs;
    TPalette Colors;  // empty unless asked for
};

// The count order needs a table that keeps counts.
TPaletteLists OrderedPaletteLists(const TColorTable& table, TPaletteOrder order, bool wantColors);
