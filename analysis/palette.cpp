/*
 * Builds palettes from a colour table in three ways. ExactPalette lists every distinct colour
 * once, with its luminosity and count. StripPairs makes the luminosity/colour pairs of the strip
 * files, adding a (0, colour 0) pair when the zero row applies and no colour had luminosity 0.
 * PaletteOfPairs turns an ordered pair list back into entries, replacing each luminosity-0 pair
 * with the table's colours whose red, green and blue are 0. EmptyPaletteOf fills the fields that
 * all three share.
 */
#include "analysis/palette.h"

namespace {

// Only red, green and blue are tested, so a colour that differs from black only in alpha, such as
// 0x80000000, is dark too.
bool IsDark(TColor32 color) { return (color & 0x00FFFFFF) == 0; }

// The strip files have always listed a sample as large as the picture: one
// with fewer colours than pixels has had the zero row.
bool ZeroRowApplies(const TColorTable& table) { return table.Distinct() < table.Pixels(); }

TPalette EmptyPaletteOf(const TColorTable& table) {
    TPalette palette;
    palette.Pixels = table.Pixels();
    palette.Counted = table.KeepsCounts();
    palette.ZeroRow = ZeroRowApplies(table);
    return palette;
}

}  // namespace

TPalette ExactPalette(const TColorTable& table) {
    TPalette palette = EmptyPaletteOf(table);
    const TColor32* colors = table.Colors();
    palette.Entries.reserve(table.Distinct());
    for (size_t i = 0; i < table.Distinct(); ++i)
        palette.Entries.push_back({colors[i], Luminosity(colors[i]), table.CountOf(colors[i])});
    return palette;
}

TPixelData StripPairs(const TColor32* colors, size_t count, bool zeroRow) {
    TPixelData pairs;
    // One slot more than the colours leaves room for the zero pair.
    pairs.reserve(count + 1);
    bool zeroFound = false;
    AppendLuminosityPairs(colors, count, pairs, zeroFound);
    // The zero pair is added only when zeroRow holds and the appended pairs left zeroFound false.
    if (zeroRow && !zeroFound) pairs.push_back({0.0f, 0});
    return pairs;
}

TPixelData StripPairs(const TColorTable& table) {
    // For example, 3 distinct colours in 4 pixels gives a zero pair; 4 in 4 gives none.
    return StripPairs(table.Colors(), table.Distinct(), ZeroRowApplies(table));
}

TPalette PaletteOfPairs(const TPixelData& pairs, const TColorTable& table) {
    TPalette palette = EmptyPaletteOf(table);
    // The zero pair becomes the dark colours themselves, so no zero row is left to mark.
    palette.ZeroRow = false;
    palette.Entries.reserve(table.Distinct());
    const TColor32* colors = table.Colors();
    for (const TLuminosityPair& pair : pairs) {
        if (pair.Key != 0) {
            palette.Entries.push_back({pair.Value, pair.Key, table.CountOf(pair.Value)});
            continue;
        }
        // A luminosity-0 pair, the zero-row pair included, expands to every dark colour in first
        // occurrence order; with no dark colour in the table it adds nothing.
        for (size_t i = 0; i < table.Distinct(); ++i)
            if (IsDark(colors[i])) palette.Entries.push_back({colors[i], 0.0f, table.CountOf(colors[i])});
    }
    return palette;
}
