#pragma once
// The window's palette: LuminosityValues.txt and Palette.bmp of the loaded
// picture, written together, and how the window is told.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analysis/luminosity.h"
#include "app/core/file_revealer.h"
#include "app/core/palette_writers.h"
#include "pixels/bitmap32.h"

inline constexpr const char* PaletteSavedMessage =
    "Palette.bmp and LuminosityValues.txt saved!\r\n"
    "Note: Not all softwares are able to open this large palette image, use Irfanview or call it "
    "'User[1,2,3].bmp' for Skyvolt";

struct TPaletteFiles {
    std::string LuminosityValuesPath;  // absolute
    std::string PalettePath;           // absolute
};

// Writes LuminosityValues.txt, the file in hand as it starts, and then
// Palette.bmp into target's folder. The palette is made and written beside
// the text but takes its place only after the text has taken its own. A
// failure of the text file raises EInOutError and leaves both files as they
// were; a failure of the palette file leaves the new text file in place. The
// caller holds the folder's lock (TFolderLock), so that the pair always comes
// from one run.
void WritePalettePair(const TPixelData& pixelData, TPaletteTarget& target);

// The window's whole road: the palette job from bmp32, its sample kept in
// `sample`, the pair written into directory (empty: the current directory);
// then PaletteSavedMessage is shown and the palette file that was written is
// revealed. Without a picture it shows InvalidOriginalImageMessage and
// returns nothing. Failures are raised as the job met them.
std::optional<TPaletteFiles> GeneratePalette(const TBitmap32& bmp32, std::unique_ptr<TBitmap32>& sample,
                                             const std::string& directory,
                                             const std::function<void(const std::string&)>& showMessage,
                                             IFileRevealer& revealer);
