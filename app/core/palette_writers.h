#pragma once
// Every file a palette run can write, one row each: the strip files of the
// ordered pairs (LuminosityValues.txt, Palette.bmp, Palette.png), the pair of
// the first two written together, and the palettes other programs open
// (swatch_formats.h). A run's choice of files is a list of rows.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/luminosity.h"
#include "analysis/palette.h"
#include "analysis/swatch_formats.h"
#include "app/core/phases.h"

// The list of a run that a writer reads.
enum class TPaletteList {
    Pairs,   // one entry per luminosity key, as the strip files list them
    Colors,  // each distinct colour once
};

// What every writer reads. The colours are counted when a chosen writer
// needs it.
struct TPaletteContent {
    const TPixelData& Pairs;
    const TPalette& Colors;
    const TSwatchSource& Source;
};

// Where a run's files go, and which path is in hand: a failure is reported
// with the path last held, so each writer says which of its files it is at.
class TPaletteTarget {
public:
    TPaletteTarget(std::string folder, TPhaseObserver onPhase)
        : FFolder(std::move(folder)), FOnPhase(std::move(onPhase)) {}

    // A path that is not one of the files (the picture, the folder).
    void Hold(std::string path) { FPath = std::move(path); }
    // The first file of a row: the files begun before it are forgotten.
    void BeginRow(const std::string& fileName);
    // fileName in the folder becomes the file in hand; its phase begins.
    void Begin(const std::string& fileName);
    // The path in hand, as the user named the folder.
    const std::string& Path() const { return FPath; }
    std::string PathOf(const std::string& fileName) const;
    // The files begun since the row began, as absolute paths, moved onto
    // written: the files of a row that succeeded.
    void TakeBegun(std::vector<std::string>& written);

private:
    std::string FFolder;
    TPhaseObserver FOnPhase;
    std::string FPath;
    std::vector<std::string> FBegun;
};

struct TPaletteWriter {
    // The name in --format lists and the extension. A row whose name lists
    // others ("txt,bmp") writes their files together, and is chosen when all
    // of them are; being a list, that name is never a single item of one.
    const char* Name;
    const char* FileName;  // the first file it writes, in hand when it starts
    TPaletteList Reads;
    bool NeedsCounts;
    size_t MostColors;  // a longer list is refused before the file is begun
    void (*Write)(const TPaletteContent& content, TPaletteTarget& target);
    // The binary format among those it writes, named as chosen ("bmp" for
    // the pair); null when it writes text alone, which a stream can carry.
    const char* Binary = nullptr;
};

using TPaletteWriters = std::vector<const TPaletteWriter*>;

// The row of a single name, or null (also for the name of a pair).
const TPaletteWriter* FindPaletteWriter(std::string_view name);
// "bmp, txt, png, ...": the names one may choose, in the table's order.
std::string PaletteWriterNames();

// The rows for names chosen in this order, each once: first the strip files,
// in the table's order, with a pair in place of its parts; then the others
// in the order chosen. Every name must be one FindPaletteWriter knows.
TPaletteWriters ChoosePaletteWriters(const std::vector<std::string>& names);
// LuminosityValues.txt and Palette.bmp.
TPaletteWriters DefaultPaletteWriters();

// Begins row's first file and writes the row. Raises EConvertError when the
// list it reads is longer than it holds, before anything is written.
void WritePaletteRow(const TPaletteWriter& row, const TPaletteContent& content, TPaletteTarget& target);
