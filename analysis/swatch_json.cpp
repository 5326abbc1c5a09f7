// The json palette, streamed colour by colour: a photograph's millions of
// colours never exist as one document in memory.

#include <cstring>

#include "analysis/swatch_formats.h"
#include "analysis/text_append.h"
#include "analysis/text_encoding.h"
#include "analysis/text_file_writer.h"
#include "analysis/two_decimals.h"

namespace {

// The room reserved for each entry: its separator plus the object with all numbers at full width.
constexpr size_t MaxEntryLength = 192;

char* AppendEntry(const TPaletteEntry& entry, char* out) {
    const TColor32 color = entry.Color;
    out = AppendText("{\"hex\":\"#", out);
    // The hex string carries alpha as well, giving eight digits.
    for (uint8_t component : {RedComponent(color), GreenComponent(color), BlueComponent(color), AlphaComponent(color)})
        out = AppendHexByte(component, out);
    out = AppendText("\",\"r\":", out);
    out = AppendNumber(RedComponent(color), out);
    out = AppendText(",\"g\":", out);
    out = AppendNumber(GreenComponent(color), out);
    out = AppendText(",\"b\":", out);
    out = AppendNumber(BlueComponent(color), out);
    out = AppendText(",\"a\":", out);
    out = AppendNumber(AlphaComponent(color), out);
    out = AppendText(",\"luminosity\":", out);
    // Always a point, whatever the locale, as JSON numbers require.
    out += FormatTwoDecimals(entry.Luminosity, ".", out);
    out = AppendText(",\"count\":", out);
    out = AppendNumber(entry.Count, out);
    *out++ = '}';
    return out;
}

std::string Head(const TSwatchSource& source) {
    std::string head = "{\"source\":";
    // The path goes through AppendJsonString so that its quotes and control characters do not end
    // the string early.
    AppendJsonString(head, source.Path);
    head += ",\"width\":" + std::to_string(source.Width) + ",\"height\":" + std::to_string(source.Height) +
            ",\"distinct\":" + std::to_string(source.Distinct) + ",\"order\":\"" + PaletteOrderName(source.Order) +
            "\",\"colors\":[";
    return head;
}

}  // namespace

void WriteJsonSwatches(const TPaletteEntries& colors, const TSwatchSource& source, TTextFileWriter& writer) {
    const std::string head = Head(source);
    writer.Write(head.data(), head.size());
    for (size_t i = 0; i < colors.size(); ++i) {
        char* const start = writer.Room(MaxEntryLength);
        char* out = start;
        *out++ = i == 0 ? '\n' : ',';
        if (i != 0) *out++ = '\n';
        out = AppendEntry(colors[i], out);
        writer.Advance(static_cast<size_t>(out - start));
    }
    // Closes the colour array and the object; an empty palette gives "[\n]}\n". The sizeof - 1
    // leaves out the terminating zero.
    static const char Tail[] = "\n]}\n";
    writer.Write(Tail, sizeof Tail - 1);
}
