#pragma once
// The orders a palette can be listed in. Luminosity is the QuickSort order of
// luminosity.h, exactly; the others refine it, so that colours they cannot
// tell apart keep the luminosity order among themselves:
//   hue    by HSV hue, then HSV saturation (greys have hue and saturation 0)
//   count  most frequent first
//   first  order of first occurrence in the picture
// All take the pairs as the sample lists them (first occurrence order).

#include <optional>
#include <string_view>

#include "analysis/color_table.h"
#include "analysis/luminosity.h"
#include "analysis/palette.h"

enum class TPaletteOrder { Luminosity, Hue, Count, First };

std::optional<TPaletteOrder> PaletteOrderFromName(std::string_view name);
const char* PaletteOrderName(TPaletteOrder order);

// HSV hue in degrees [0, 360) and saturation [0, 1] of the colour's red,
// green and blue; alpha takes no part.
struct THueKey {
    double Hue;
    double Saturation;
};
THueKey HueKeyOf(TColor32 color);

// Stable sorts of a list already in luminosity order. A pair's count is
// the table's count of its colour.
void SortByHue(TPixelData& luminosityOrdered);
void SortByHue(TPaletteEntries& luminosityOrdered);
void SortByCount(TPixelData& luminosityOrdered, const TColorTable& counts);
void SortByCount(TPaletteEntries& luminosityOrdered);
