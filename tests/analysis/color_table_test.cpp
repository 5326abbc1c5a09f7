// The colour table against a plain map on random pictures: colours in first
// occurrence order and their counts, whether the pixels come in one go or in
// uneven pieces, in blocks or moved into the table part-way.

#include "analysis/color_table.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace {

struct TReference {
    std::vector<TColor32> First;
    std::unordered_map<TColor32, uint64_t> Counts;
};

TReference ReferenceOf(const std::vector<TColor32>& pixels) {
    TReference reference;
    for (TColor32 pixel : pixels)
        if (reference.Counts[pixel]++ == 0) reference.First.push_back(pixel);
    return reference;
}

// Pieces of 1 to 997 pixels, so that runs of equal pixels cross them.
void AddInPieces(TColorTable& table, const std::vector<TColor32>& pixels, std::mt19937& random) {
    size_t at = 0;
    while (at < pixels.size()) {
        const size_t piece = std::min<size_t>(1 + random() % 997, pixels.size() - at);
        table.Add(pixels.data() + at, piece);
        at += piece;
    }
}

void Check(const TColorTable& table, const TReference& reference, bool counted, const std::string& note) {
    ASSERT_EQ(table.Distinct(), reference.First.size()) << note;
    EXPECT_EQ(std::vector<TColor32>(table.Colors(), table.Colors() + table.Distinct()), reference.First) << note;
    for (const auto& [color, count] : reference.Counts) ASSERT_EQ(table.CountOf(color), counted ? count : 0) << note;
    EXPECT_EQ(table.CountOf(0x12345677), 0u) << note;
}

}  // namespace

TEST(ColorTable, MatchesAPlainMapInBlocksAndInTheTable) {
    std::mt19937 random(5);
    struct Kind {
        const char* name;
        TColor32 mask;
    } kinds[] = {
        {"opaque", 0x00FFFFFF},
        {"few colours with runs", 0x00030303},
        {"scattered alpha and red", 0xFFFF00FF},
        {"every bit, colour 0 included", 0xFFFFFFFF},
    };
    for (const Kind& kind : kinds) {
        std::vector<TColor32> pixels(120000);
        for (size_t i = 0; i < pixels.size(); ++i) {
            const bool repeat = i > 0 && random() % 3 == 0;
            pixels[i] = repeat ? pixels[i - 1] : (random() & kind.mask) | (kind.mask == 0x00FFFFFF ? 0xFF000000 : 0);
        }
        pixels[7] = 0;
        // Colours that come back after others.
        std::copy(pixels.begin(), pixels.begin() + 500, pixels.end() - 500);
        const TReference reference = ReferenceOf(pixels);
        for (auto keep : {TColorTable::TKeep::Colors, TColorTable::TKeep::Counts}) {
            const bool counted = keep == TColorTable::TKeep::Counts;
            // The default budget, and one of a single block: the first colour
            // of another block moves everything met so far into the table.
            for (size_t budget : {size_t{0}, size_t{1}}) {
                const std::string note =
                    std::string(kind.name) + (counted ? ", counted" : "") + (budget ? ", one block" : "");
                TColorTable whole(pixels.size(), keep, budget);
                whole.Add(pixels.data(), pixels.size());
                Check(whole, reference, counted, note + ", in one go");
                TColorTable pieces(pixels.size(), keep, budget);
                AddInPieces(pieces, pixels, random);
                Check(pieces, reference, counted, note + ", in pieces");
                EXPECT_EQ(pieces.Pixels(), pixels.size());
                if (budget == 1 && kind.mask != 0x00030303) {
                    EXPECT_FALSE(pieces.InBlocks()) << note;
                }
            }
        }
    }
}

// Memory, not results: an opaque photograph's colours stay in blocks
// however many there are, while colours scattered over alpha and red, a few
// in each block, go to the table long before the blocks' budget is spent.
TEST(ColorTable, ScatteredColoursGoToTheTableEarly) {
    std::mt19937 random(3);
    for (auto keep : {TColorTable::TKeep::Colors, TColorTable::TKeep::Counts}) {
        std::vector<TColor32> opaque(400000), scattered(400000);
        for (TColor32& pixel : opaque) pixel = 0xFF000000 | (random() & 0xFFFFFF);
        for (TColor32& pixel : scattered) pixel = random() & 0xFFFF00FF;
        TColorTable photo(opaque.size(), keep);
        photo.Add(opaque.data(), opaque.size());
        EXPECT_TRUE(photo.InBlocks());
        TColorTable sprites(scattered.size(), keep);
        sprites.Add(scattered.data(), 200);
        EXPECT_TRUE(sprites.InBlocks()) << "a few blocks are no reason to move";
        sprites.Add(scattered.data() + 200, scattered.size() - 200);
        EXPECT_FALSE(sprites.InBlocks());
        Check(sprites, ReferenceOf(scattered), keep == TColorTable::TKeep::Counts, "scattered");
    }
}

TEST(ColorTable, RefusesMorePixelsThanItWasMadeFor) {
    const std::vector<TColor32> pixels(10, 0xFF102030);
    TColorTable table(15, TColorTable::TKeep::Counts);
    table.Add(pixels.data(), 10);
    EXPECT_THROW(table.Add(pixels.data(), 6), std::length_error);
    table.Add(pixels.data(), 5);
    EXPECT_EQ(table.CountOf(0xFF102030), 15u);
    EXPECT_EQ(table.Distinct(), 1u);

    TColorTable empty(0, TColorTable::TKeep::Colors);
    empty.Add(pixels.data(), 0);
    EXPECT_EQ(empty.Distinct(), 0u);
}
