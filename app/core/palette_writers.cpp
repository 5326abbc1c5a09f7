/*
 * Turns a chosen list of format names into writer rows and runs each row against the palette.
 * TPaletteTarget holds the file path in hand and the paths begun for the current row. Those paths
 * reach the result only through TakeBegun, after a row succeeds. ChoosePaletteWriters takes rows
 * from the Writers table: first the rows that read the pairs, in table order, then the colour rows
 * in the order the names were given. WritePaletteRow resets the target, refuses a palette too
 * large for the format, and then calls the row's writer.
 */
#include "app/core/palette_writers.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "analysis/palette_outputs.h"
#include "analysis/text_file_writer.h"
#include "app/core/folder_paths.h"
#include "app/core/palette_generation.h"
#include "base/exception.h"
#include "base/stream.h"

// The pair row calls this a second time for Palette.bmp, after its text file, so both paths are
// recorded as begun.
void TPaletteTarget::Begin(const std::string& fileName) {
    FPath = PathOf(fileName);
    FBegun.push_back(FPath);
    BeginPhase(FOnPhase, ("Writing " + fileName).c_str());
}

// A row whose write failed leaves its paths begun; clearing them here keeps them out of the next
// row's written list.
void TPaletteTarget::BeginRow(const std::string& fileName) {
    FBegun.clear();
    Begin(fileName);
}

std::string TPaletteTarget::PathOf(const std::string& fileName) const { return PathInFolder(FFolder, fileName); }

// Clearing the paths afterwards keeps a path from being reported twice when a later row is taken.
void TPaletteTarget::TakeBegun(std::vector<std::string>& written) {
    for (const std::string& path : FBegun) written.push_back(ExpandFileName(path));
    FBegun.clear();
}

namespace {

constexpr size_t Unlimited = std::numeric_limits<size_t>::max();

// Only the csv and json rows, which are marked as needing counts, read the palette through here.
const TPaletteEntries& Counted(const TPalette& palette) {
    if (!palette.Counted) throw std::logic_error("this palette format needs the colour counts");
    return palette.Entries;
}

void WriteText(const TPaletteContent& content, TPaletteTarget& target) {
    WriteLuminosityValues(content.Pairs, target.Path());
}

// Palette.bmp alone and Palette.png: the bitmap's writer for the extension.
void WriteStrip(const TPaletteContent& content, TPaletteTarget& target) {
    TBitmap32 palette;
    FillPaletteBitmap(content.Pairs, palette);
    palette.SaveToFile(target.Path());
}

// WritePalettePair begins Palette.bmp on the target itself, so the pair's second path is recorded
// as well.
void WritePair(const TPaletteContent& content, TPaletteTarget& target) { WritePalettePair(content.Pairs, target); }

using TTextBody = void (*)(const TPaletteContent& content, TTextFileWriter& writer);

// Commit is reached only when Body returns; a Body that throws skips it.
template <TTextBody Body>
void WriteTextFile(const TPaletteContent& content, TPaletteTarget& target) {
    TTextFileWriter writer(target.Path());
    Body(content, writer);
    writer.Commit();
}

void Gpl(const TPaletteContent& c, TTextFileWriter& w) { WriteGplSwatches(c.Colors.Entries, c.Source, w); }
void Ase(const TPaletteContent& c, TTextFileWriter& w) { WriteAseSwatches(c.Colors.Entries, w); }
void Aco(const TPaletteContent& c, TTextFileWriter& w) { WriteAcoSwatches(c.Colors.Entries, w); }
void Pal(const TPaletteContent& c, TTextFileWriter& w) { WritePalSwatches(c.Colors.Entries, w); }
void Hex(const TPaletteContent& c, TTextFileWriter& w) { WriteHexSwatches(c.Colors.Entries, w); }
void Csv(const TPaletteContent& c, TTextFileWriter& w) { WriteCsvSwatches(Counted(c.Colors), w); }
void Json(const TPaletteContent& c, TTextFileWriter& w) { WriteJsonSwatches(Counted(c.Colors), c.Source, w); }

using enum TPaletteList;

// The pair comes first: the strip files are chosen in this order.
const TPaletteWriter Writers[] = {
    {"txt,bmp", LuminosityValuesFileName, Pairs, false, Unlimited, WritePair, "bmp"},
    {"bmp", PaletteFileName, Pairs, false, Unlimited, WriteStrip, "bmp"},
    {"txt", LuminosityValuesFileName, Pairs, false, Unlimited, WriteText},
    {"png", "Palette.png", Pairs, false, Unlimited, WriteStrip, "png"},
    {"gpl", "Palette.gpl", Colors, false, Unlimited, WriteTextFile<Gpl>},
    {"ase", "Palette.ase", Colors, false, Unlimited, WriteTextFile<Ase>, "ase"},
    // Its counts are 16 bits wide.
    {"aco", "Palette.aco", Colors, false, AcoMaxColors, WriteTextFile<Aco>, "aco"},
    {"pal", "Palette.pal", Colors, false, Unlimited, WriteTextFile<Pal>},
    {"hex", "Palette.hex", Colors, false, Unlimited, WriteTextFile<Hex>},
    {"csv", "Palette.csv", Colors, true, Unlimited, WriteTextFile<Csv>},
    {"json", "Palette.json", Colors, true, Unlimited, WriteTextFile<Json>},
};

// A comma in the name marks a row that writes two files. FindPaletteWriter and PaletteWriterNames
// skip such rows, so they are reached only through AddStripWriters.
bool IsPair(const TPaletteWriter& row) { return std::string_view(row.Name).find(',') != std::string_view::npos; }

// The single names a pair's name lists.
std::vector<std::string> PartsOf(const TPaletteWriter& row) {
    std::vector<std::string> parts;
    const std::string_view name = row.Name;
    // The loop runs while start <= size, so the part after the last comma is taken. For "txt,bmp",
    // the comma at 3 gives "txt" and start 4. find then returns npos, min gives 7, which yields
    // "bmp" and start 8, and the loop ends.
    for (size_t start = 0; start <= name.size();) {
        const size_t comma = std::min(name.find(',', start), name.size());
        parts.emplace_back(name.substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The strip files: pairs whose parts were all chosen, and chosen single rows
// that no chosen pair writes already.
void AddStripWriters(const std::vector<std::string>& names, TPaletteWriters& chosen) {
    // For {"bmp","txt"}, the pair row has both parts chosen and is pushed, with covered holding
    // {txt, bmp}. The single bmp and txt rows are then skipped. For {"bmp","png"}, the pair is
    // skipped and the single bmp and png rows are pushed.
    std::vector<std::string> covered;
    for (const TPaletteWriter& row : Writers) {
        if (row.Reads != Pairs) continue;
        if (IsPair(row)) {
            const std::vector<std::string> parts = PartsOf(row);
            if (!std::all_of(parts.begin(), parts.end(), [&](const std::string& p) { return Contains(names, p); }))
                continue;
            covered.insert(covered.end(), parts.begin(), parts.end());
            chosen.push_back(&row);
        } else if (Contains(names, row.Name) && !Contains(covered, row.Name)) {
            chosen.push_back(&row);
        }
    }
}

std::string GroupedThousands(size_t number) {
    std::string digits = std::to_string(number);
    // For 1234567, at 4 gives "1234,567" and at 1 gives "1,234,567". Stopping at 0 keeps a comma
    // off the front.
    for (ptrdiff_t at = static_cast<ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) digits.insert(size_t(at), ",");
    return digits;
}

}  // namespace

const TPaletteWriter* FindPaletteWriter(std::string_view name) {
    for (const TPaletteWriter& row : Writers)
        if (!IsPair(row) && name == row.Name) return &row;
    return nullptr;
}

std::string PaletteWriterNames() {
    std::string names;
    for (const TPaletteWriter& row : Writers) {
        if (IsPair(row)) continue;
        if (!names.empty()) names += ", ";
        names += row.Name;
    }
    return names;
}

TPaletteWriters ChoosePaletteWriters(const std::vector<std::string>& names) {
    TPaletteWriters chosen;
    AddStripWriters(names, chosen);
    for (const std::string& name : names) {
        // Rows reading the pairs were already chosen by AddStripWriters; the find drops a colour
        // name given twice.
        const TPaletteWriter* row = FindPaletteWriter(name);
        if (row->Reads == Colors && std::find(chosen.begin(), chosen.end(), row) == chosen.end()) chosen.push_back(row);
    }
    return chosen;
}

// By the trace above, this yields the pair row alone.
TPaletteWriters DefaultPaletteWriters() { return ChoosePaletteWriters({"bmp", "txt"}); }

void WritePaletteRow(const TPaletteWriter& row, const TPaletteContent& content, TPaletteTarget& target) {
    // The target is begun first, so that a refusal reports this row's file as the path in hand.
    target.BeginRow(row.FileName);
    // The limit applies to the list the row actually reads.
    const size_t listed = row.Reads == Pairs ? content.Pairs.size() : content.Colors.Entries.size();
    // Refused before the writer exists, so that nothing of the file appears.
    if (listed > row.MostColors)
        throw EConvertError("An " + std::string(row.Name) + " file holds at most " + GroupedThousands(row.MostColors) +
                            " colours; this palette has " + GroupedThousands(listed));
    row.Write(content, target);
}
