// The line-per-colour palettes: gpl, pal, hex and csv.

#include <cstring>

#include "analysis/swatch_formats.h"
#include "analysis/text_append.h"
#include "analysis/text_encoding.h"
#include "analysis/text_file_writer.h"
#include "analysis/two_decimals.h"

namespace {

// The room reserved for each line, well above the longest line these formats write.
constexpr size_t MaxLineLength = 160;

// Right-aligned in three columns, as palette files of this kind usually are.
char* AppendComponent3(uint8_t value, char* out) {
    // Pads on the left to three characters: 7 becomes "  7" and 42 becomes " 42".
    if (value < 100) *out++ = ' ';
    if (value < 10) *out++ = ' ';
    return AppendNumber(value, out);
}

char* AppendRgbHex(TColor32 color, char* out) {
    out = AppendHexByte(RedComponent(color), out);
    out = AppendHexByte(GreenComponent(color), out);
    return AppendHexByte(BlueComponent(color), out);
}

// Each line is formatted straight into the writer's room; formatLine returns the end pointer, and
// the difference is what gets committed.
template <class FormatLine>
void WriteLines(const TPaletteEntries& colors, TTextFileWriter& writer, FormatLine formatLine) {
    for (size_t i = 0; i < colors.size(); ++i) {
        char* line = writer.Room(MaxLineLength);
        writer.Advance(static_cast<size_t>(formatLine(i, colors[i].Color, line) - line));
    }
}

// A name on one line: control characters would end it early.
std::string OneLine(std::string_view text) {
    // Every control byte, tab and newline included, becomes a space so the Name header stays on
    // one line.
    std::string line = ValidUtf8(text);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return line;
}

}  // namespace

void WriteGplSwatches(const TPaletteEntries& colors, const TSwatchSource& source, TTextFileWriter& writer) {
    // The header ends in "#", a comment line, before the colour lines.
    const std::string header = "GIMP Palette\nName: " + OneLine(source.FileName) + "\nColumns: 16\n#\n";
    writer.Write(header.data(), header.size());
    WriteLines(colors, writer, [](size_t, TColor32 color, char* out) {
        out = AppendComponent3(RedComponent(color), out);
        *out++ = ' ';
        out = AppendComponent3(GreenComponent(color), out);
        *out++ = ' ';
        out = AppendComponent3(BlueComponent(color), out);
        out = AppendText("\t#", out);
        out = AppendRgbHex(color, out);
        *out++ = '\n';
        return out;
    });
}

void WritePalSwatches(const TPaletteEntries& colors, TTextFileWriter& writer) {
    // The count line is the number of colour lines that follow.
    const std::string header = "JASC-PAL\r\n0100\r\n" + std::to_string(colors.size()) + "\r\n";
    writer.Write(header.data(), header.size());
    WriteLines(colors, writer, [](size_t, TColor32 color, char* out) {
        out = AppendNumber(RedComponent(color), out);
        *out++ = ' ';
        out = AppendNumber(GreenComponent(color), out);
        *out++ = ' ';
        out = AppendNumber(BlueComponent(color), out);
        return AppendText("\r\n", out);
    });
}

void WriteHexSwatches(const TPaletteEntries& colors, TTextFileWriter& writer) {
    WriteLines(colors, writer, [](size_t, TColor32 color, char* out) {
        out = AppendRgbHex(color, out);
        // Opaque colours keep six digits; red at alpha 0x80 gives "ff000080".
        if (AlphaComponent(color) != 255) out = AppendHexByte(AlphaComponent(color), out);
        *out++ = '\n';
        return out;
    });
}

void WriteCsvSwatches(const TPaletteEntries& colors, TTextFileWriter& writer) {
    static const char Header[] = "index,hex,red,green,blue,alpha,luminosity,count\n";
    // sizeof - 1 leaves out the terminating zero.
    writer.Write(Header, sizeof Header - 1);
    size_t index = 0;
    for (const TPaletteEntry& entry : colors) {
        char* const line = writer.Room(MaxLineLength);
        char* out = AppendNumber(index++, line);
        out = AppendText(",#", out);
        out = AppendRgbHex(entry.Color, out);
        // The hex column always carries alpha, unlike the hex file.
        out = AppendHexByte(AlphaComponent(entry.Color), out);
        for (uint8_t component : {RedComponent(entry.Color), GreenComponent(entry.Color), BlueComponent(entry.Color),
                                  AlphaComponent(entry.Color)}) {
            *out++ = ',';
            out = AppendNumber(component, out);
        }
        *out++ = ',';
        // A fixed point keeps a locale's comma from adding a column.
        out += FormatTwoDecimals(entry.Luminosity, ".", out);
        *out++ = ',';
        // This is 0 when the table kept no counts.
        out = AppendNumber(entry.Count, out);
        *out++ = '\n';
        writer.Advance(static_cast<size_t>(out - line));
    }
}
