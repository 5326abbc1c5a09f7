/*
 * Builds the pair list and, on request, the colour list for one run, both in the chosen order. The
 * pairs come from StripPairs, are sorted by luminosity, and are then refined. The colours are
 * rebuilt from the sorted pairs before they are refined, so both lists share one luminosity order.
 */
#include "analysis/palette_lists.h"

#include <stdexcept>

namespace {

template <class List, class... Counts>
void Refine(List& luminosityOrdered, TPaletteOrder order, const Counts&... counts) {
    if (order == TPaletteOrder::Hue) SortByHue(luminosityOrdered);
    if (order == TPaletteOrder::Count) SortByCount(luminosityOrdered, counts...);
}

}  // namespace

TPaletteLists OrderedPaletteLists(const TColorTable& table, TPaletteOrder order, bool wantColors) {
    // The count order reads counts from the table, so a table without counts is rejected.
    if (order == TPaletteOrder::Count && !table.KeepsCounts())
        throw std::logic_error("the count order needs the counts");
    TPaletteLists lists;
    lists.Pairs = StripPairs(table);
    if (order == TPaletteOrder::First) {
        if (wantColors) lists.Colors = ExactPalette(table);
        // First occurrence is the order in which the table already lists colours, so nothing is
        // sorted.
        return lists;
    }
    SortByLuminosity(lists.Pairs);
    // The colours follow the pairs' luminosity order exactly; only then do
    // both take the refinement, which is stable.
    if (wantColors) {
        lists.Colors = PaletteOfPairs(lists.Pairs, table);
        Refine(lists.Colors.Entries, order);
    }
    Refine(lists.Pairs, order, table);
    return lists;
}
