#pragma once
// Palettes that other programs open, written from the ordered colours, one
// per entry in their order. Each file is written safely through
// TTextFileWriter (a failure leaves an existing file as it was), which raises
// EInOutError with the system error's message on failure.
//
//   gpl   text palette: "GIMP Palette", Name:, Columns:, "R G B<TAB>#rrggbb"
//         lines; no alpha
//   ase   swatch exchange 1.0: big-endian blocks, one RGB colour entry per
//         colour named "#rrggbb" (UTF-16), global colour type; no alpha
//   aco   colour swatches, version 1 then version 2 (with names) in one file;
//         at most 65,535 colours, no alpha
//   pal   "JASC-PAL", "0100", the count, "R G B" lines (CR LF)
//   hex   "rrggbb" per line, "rrggbbaa" when alpha is not 255
//   csv   index,hex,red,green,blue,alpha,luminosity,count
//   json  one object: source, size, distinct count, order and the colours

#include <cstdint>
#include <string>

#include "analysis/palette.h"
#include "analysis/palette_order.h"

// What the files say about where the colours came from.
struct TSwatchSource {
    std::string Path;      // the picture as the user named it
    std::string FileName;  // its file name, without the folders
    int Width = 0;
    int Height = 0;
    int64_t Distinct = 0;
    TPaletteOrder Order = TPaletteOrder::Luminosity;
};

// The most colours an aco file holds: its counts are 16 bits wide.
inline constexpr size_t AcoMaxColors = 65535;

// The body of each format, written through writer; the caller opens the file
// and commits it (the writer table of app/core).
class TTextFileWriter;
void WriteGplSwatches(const TPaletteEntries& colors, const TSwatchSource& source, TTextFileWriter& writer);
void WritePalSwatches(const TPaletteEntries& colors, TTextFileWriter& writer);
void WriteHexSwatches(const TPaletteEntries& colors, TTextFileWriter& writer);
void WriteCsvSwatches(const TPaletteEntries& colors, TTextFileWriter& writer);
void WriteJsonSwatches(const TPaletteEntries& colors, const TSwatchSource& source, TTextFileWriter& writer);
void WriteAseSwatches(const TPaletteEntries& colors, TTextFileWriter& writer);
void WriteAcoSwatches(const TPaletteEntries& colors, TTextFileWriter& writer);
// Two lower-case hexadecimal digits per byte.
char* AppendHexByte(uint8_t byte, char* out);
