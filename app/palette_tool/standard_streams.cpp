#include "app/palette_tool/standard_streams.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <memory>

#include "analysis/distinct_colors.h"
#include "analysis/in_out_error.h"
#include "analysis/palette_outputs.h"
#include "app/palette_tool/batch.h"
#include "app/palette_tool/descriptor_io.h"
#include "app/core/palette_job.h"
#include "app/palette_tool/progress.h"
#include "app/palette_tool/report.h"
#include "app/palette_tool/standard_input.h"

namespace {

// The one file "-o -" may write, or "" when the selection is not one text
// file; binary names the first binary format chosen.
std::string SingleTextFile(const TPaletteWriters& outputs, std::string& binary) {
    std::vector<std::string> text;
    for (const TPaletteWriter* row : outputs) {
        if (row->Binary && binary.empty()) binary = row->Binary;
        if (!row->Binary) text.push_back(row->FileName);
    }
    return text.size() == 1 && binary.empty() ? text.front() : "";
}

// A folder of our own under the temporary directory, removed with what it
// holds when this object goes.
class TTemporaryFolder {
public:
    TTemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tintwright-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) RaiseInOutError(errno);
        FPath = pattern;
    }
    ~TTemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

}  // namespace

std::string StandardStreamProblem(const TToolOptions& options) {
    if (std::count(options.Pictures.begin(), options.Pictures.end(), StandardStream) > 1)
        return "standard input ('-') can be read only once";
    if (options.OutputDirectory != StandardStream) return "";
    if (options.Pictures.size() > 1) return "'-o -' writes the palette of one picture to standard output";
    if (options.JsonSummary) return "'-o -' and --json-summary would share standard output";
    std::string binary;
    const std::string file = SingleTextFile(options.Outputs, binary);
    if (!binary.empty()) return "'-o -' takes a text format; " + binary + " is binary";
    if (file.empty())
        return "'-o -' takes one format, not " + std::to_string(options.Outputs.size()) +
               " (-f txt, gpl, pal, hex, csv or json)";
    return "";
}

namespace {

// Opens the written file and removes it and its folder at once, so that
// nothing is left behind when the reader of a pipe ends us early (as head
// does), then copies it out.
void SendToStandardOutput(const std::string& path, const std::string& folder) {
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) RaiseInOutError(errno);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    try {
        CopyToEnd(file, STDOUT_FILENO);
    } catch (...) {
        ::close(file);
        throw;
    }
    ::close(file);
}

}  // namespace

int RunToStandardOutput(const TToolOptions& options, std::unique_ptr<TStandardInputCopy> input) {
    TPaletteRequest request;
    request.Picture = options.Pictures.front();
    if (input) request.ReadFrom = input->Path();
    request.Outputs = options.Outputs;
    request.Order = options.Order;
    request.Frames = options.Frames;
    TPaletteResult result;
    try {
        const TTemporaryFolder folder;
        request.Folder = folder.Path();
        {
            TProgressReporter progress(::isatty(STDERR_FILENO) == 1);
            request.OnPhase = [&progress](const char* phase) { progress.Begin(phase); };
            // Standard output carries the palette alone.
            request.OnCounted = [&progress](int64_t count) {
                progress.End();
                std::cerr << DistinctColorsCaption(count) << std::endl;
            };
            result = RunPaletteJob(request);
        }
        input.reset();  // decoded: not left behind if a pipe's reader ends us
        WarnOfLongPal(result, std::cerr);
        if (result.Succeeded()) SendToStandardOutput(result.Written.front(), folder.Path());
    } catch (...) {
        result.Failures.push_back({StandardStream, CurrentExceptionMessage(), std::current_exception()});
    }
    PrintFailures(result, std::cerr);
    return result.Succeeded() ? 0 : 1;
}

int RunWithStandardStreams(const TToolOptions& options) {
    const bool readsInput =
        std::find(options.Pictures.begin(), options.Pictures.end(), StandardStream) != options.Pictures.end();
    std::unique_ptr<TStandardInputCopy> input;
    TToolOptions run = options;
    if (readsInput) {
        try {
            input = std::make_unique<TStandardInputCopy>();
        } catch (...) {
            std::cerr << "tintwright-palette: " << StandardStream << ": " << CurrentExceptionMessage() << '\n';
            return 1;
        }
        run.StandardInputFile = input->Path();
    }
    if (run.OutputDirectory == StandardStream) return RunToStandardOutput(run, std::move(input));
    return RunPictures(run);
}
