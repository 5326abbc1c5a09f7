/*
 * Turns one palette result into what the palette tool prints: failure lines and written paths for
 * people, a warning about a long Palette.pal shown once per process, and one JSON line for
 * scripts, plus the run's closing tally. Each stream writer flushes once its lines are out.
 */
#include "app/palette_tool/report.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ostream>

#include "analysis/text_encoding.h"

void PrintFailures(const TPaletteResult& result, std::ostream& err) {
    // A failure with an empty message prints nothing here, while JsonSummaryLine reports that same
    // case as "Aborted.".
    for (const TFailure& failure : result.Failures)
        if (!failure.Message.empty()) err << "tintwright-palette: " << failure.Path << ": " << failure.Message << '\n';
    err.flush();
}

void PrintWritten(const TPaletteResult& result, std::ostream& out) {
    for (const std::string& path : result.Written) out << path << '\n';
    out.flush();
}

void WarnOfLongPal(const TPaletteResult& result, std::ostream& err) {
    // This flag is shared by every call on every thread, so at most one warning appears per
    // process.
    static std::atomic<bool> warned{false};
    // The limit itself passes silently: 256 colours give no warning and 257 do. A negative
    // (uncounted) Distinct never warns.
    if (result.Distinct <= PalColorsMostReadersTake) return;
    const bool wrotePal = std::any_of(result.Written.begin(), result.Written.end(), [](const std::string& path) {
        // This matches a Palette.pal inside any folder, or the bare name when no folder was given.
        return path.ends_with("/Palette.pal") || path == "Palette.pal";
    });
    // The flag is set only after a Palette.pal is known to be written, so results without one do
    // not use up the single warning.
    if (!wrotePal || warned.exchange(true)) return;
    err << "tintwright-palette: warning: Palette.pal holds " << result.Distinct
        << " colours; many programs read at most " << PalColorsMostReadersTake << " from a JASC-PAL file.\n";
    err.flush();
}

std::string JsonSummaryLine(const TPaletteResult& result) {
    std::string line = "{\"file\":";
    AppendJsonString(line, result.Picture);
    line += ",\"width\":" + std::to_string(result.Width) + ",\"height\":" + std::to_string(result.Height);
    // A negative count stands for no count, and is written as JSON null.
    line += ",\"distinct\":" + (result.Distinct < 0 ? std::string("null") : std::to_string(result.Distinct));
    line += ",\"written\":[";
    for (size_t i = 0; i < result.Written.size(); ++i) {
        if (i != 0) line += ',';
        AppendJsonString(line, result.Written[i]);
    }
    char seconds[32];
    // The time is given to three decimals; for example, 1.23456 becomes "1.235".
    std::snprintf(seconds, sizeof seconds, "%.3f", result.Seconds);
    line += std::string("],\"seconds\":") + seconds;
    if (!result.Succeeded()) {
        // Only the first failure goes into the line; later ones are left out.
        const TFailure& first = result.Failures.front();
        line += ",\"error\":";
        AppendJsonString(line, first.Message.empty() ? "Aborted." : first.Message);
        line += ",\"path\":";
        AppendJsonString(line, first.Path);
    }
    return line + "}\n";
}

// `succeeded` must not exceed `total`, because the failed count is an unsigned difference; for
// example, (2, 3) gives "1 failed".
std::string SummaryLine(size_t succeeded, size_t total) {
    return "Pictures: " + std::to_string(succeeded) + " of " + std::to_string(total) + " done, " +
           std::to_string(total - succeeded) + " failed.";
}
