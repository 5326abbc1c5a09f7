#pragma once
// What the palette tool prints about a picture: the usual lines for people,
// or one JSON line for scripts (--json-summary).

#include <iosfwd>
#include <string>

#include "app/core/palette_job.h"

// "tintwright-palette: PATH: MESSAGE" lines on err, one per failure with a
// message.
void PrintFailures(const TPaletteResult& result, std::ostream& err);

// The written paths, one a line.
void PrintWritten(const TPaletteResult& result, std::ostream& out);

// Many programs that read JASC-PAL files refuse more than 256 colours: a
// warning on err the first time in the process that a result wrote such a
// Palette.pal. The file is written all the same.
void WarnOfLongPal(const TPaletteResult& result, std::ostream& err);
inline constexpr int64_t PalColorsMostReadersTake = 256;

// One line of JSON, newline included: file, width, height, distinct, written,
// seconds, and for a failure error and path.
std::string JsonSummaryLine(const TPaletteResult& result);

// "Pictures: 2 of 3 done, 1 failed."
std::string SummaryLine(size_t succeeded, size_t total);
