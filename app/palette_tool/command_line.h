#pragma once
// The palette tool's command line:
//   tintwright-palette [--output-dir DIR] [--parents] [--format LIST]
//                      [--sort ORDER] [--frames WHICH] [--jobs N]
//                      [--json-summary] PICTURE...

#include <string>
#include <vector>

#include "analysis/palette_order.h"
#include "app/core/palette_writers.h"
#include "app/core/source_loading.h"

struct TToolOptions {
    bool Help = false;
    bool Version = false;
    std::string OutputDirectory;  // empty: the current directory; "-": standard output
    bool Parents = false;         // make OutputDirectory and its parents when missing
    std::vector<std::string> Pictures;
    TPaletteWriters Outputs = DefaultPaletteWriters();  // the files written for each picture
    TPaletteOrder Order = TPaletteOrder::Luminosity;
    TFrameChoice Frames = TFrameChoice::First;
    unsigned Jobs = 0;  // 0: one per core
    bool JsonSummary = false;
    std::string Problem;  // set when the command line is not usable
    // Where the run copied standard input to, for the picture "-".
    std::string StandardInputFile;
};

TToolOptions ParseCommandLine(const std::vector<std::string>& arguments);

// "bmp,txt,gpl" into the writers of those files; an empty string on success,
// else the problem.
std::string ParseFormatList(const std::string& list, TPaletteWriters& selection);

std::string UsageText();
