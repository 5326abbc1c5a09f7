#include "app/palette_tool/standard_streams.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <optional>
#include <span>

#include "analysis/distinct_colors.h"
#include "analysis/in_out_error.h"
#include "analysis/palette_outputs.h"
#include "app/palette_tool/batch.h"
#include "app/palette_tool/picture_job.h"
#include "app/palette_tool/progress.h"
#include "app/palette_tool/report.h"
#include "base/interrupt_cleanup.h"
#include "pictures/tiff/imaging.h"

namespace {

// The one file "-o -" may write, or "" when the selection is not one text
// file; binary names the first binary format chosen.
std::string SingleTextFile(const TOutputSelection& outputs, std::string& binary) {
    std::vector<std::string> text;
    if (outputs.PaletteBitmap) binary = "bmp";
    if (outputs.PalettePng && binary.empty()) binary = "png";
    if (outputs.LuminosityValues) text.push_back(LuminosityValuesFileName);
    for (TSwatchFormat format : outputs.Swatches) {
        const bool isBinary = format == TSwatchFormat::Ase || format == TSwatchFormat::Aco;
        if (isBinary && binary.empty()) binary = SwatchFormatName(format);
        if (!isBinary) text.push_back(std::string("Palette.") + SwatchFormatName(format));
    }
    return text.size() == 1 && binary.empty() ? text.front() : "";
}

size_t FormatCount(const TOutputSelection& outputs) {
    return size_t(outputs.PaletteBitmap) + size_t(outputs.PalettePng) + size_t(outputs.LuminosityValues) +
           outputs.Swatches.size();
}

const char* ExtensionOf(imaging::ContainerFormat format) {
    switch (format) {
    case imaging::ContainerFormat::Bmp: return ".bmp";
    case imaging::ContainerFormat::Png: return ".png";
    case imaging::ContainerFormat::Jpeg: return ".jpg";
    case imaging::ContainerFormat::Gif: return ".gif";
    case imaging::ContainerFormat::Tiff: return ".tif";
    case imaging::ContainerFormat::Other: break;
    }
    return "";
}

// Reads up to size bytes, fewer only at the end of the input.
size_t ReadFully(int descriptor, uint8_t* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(descriptor, out + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) RaiseInOutError(errno);
        if (got == 0) break;
        done += size_t(got);
    }
    return done;
}

void WriteFully(int descriptor, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) RaiseInOutError(errno);
        data += written;
        size -= size_t(written);
    }
}

void Copy(int from, int to) {
    std::vector<uint8_t> buffer(size_t{1} << 16);
    while (const size_t got = ReadFully(from, buffer.data(), buffer.size())) WriteFully(to, buffer.data(), got);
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
        return "'-o -' takes one format, not " + std::to_string(FormatCount(options.Outputs)) +
               " (-f txt, gpl, pal, hex, csv or json)";
    return "";
}

TStandardInputCopy::TStandardInputCopy() {
    std::array<uint8_t, 16> head{};
    const size_t headSize = ReadFully(STDIN_FILENO, head.data(), head.size());
    const std::string extension =
        ExtensionOf(imaging::SniffContainerFormat(std::span<const uint8_t>(head.data(), headSize)));
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("tintwright-standard-input-XXXXXX" + extension)).string();
    const int file = ::mkstemps(pattern.data(), static_cast<int>(extension.size()));
    if (file < 0) RaiseInOutError(errno);
    FPath = pattern;
    FCleanupSlot = RegisterInterruptCleanup(FPath);
    try {
        WriteFully(file, head.data(), headSize);
        Copy(STDIN_FILENO, file);
        if (::close(file) != 0) RaiseInOutError(errno);
    } catch (...) {
        ::close(file);
        Remove();
        throw;
    }
}

TStandardInputCopy::~TStandardInputCopy() { Remove(); }

void TStandardInputCopy::Remove() {
    if (FPath.empty()) return;
    ::unlink(FPath.c_str());
    if (FCleanupSlot >= 0) UnregisterInterruptCleanup(FCleanupSlot);
    FPath.clear();
}

namespace {

// Opens the written file, removes it and its folder's entry at once (nothing
// is left behind if the pipe's reader ends us early), then copies it out.
void SendToStandardOutput(const std::string& path) {
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) RaiseInOutError(errno);
    ::unlink(path.c_str());
    try {
        Copy(file, STDOUT_FILENO);
    } catch (...) {
        ::close(file);
        throw;
    }
    ::close(file);
}

}  // namespace

int RunToStandardOutput(const TToolOptions& options, const std::string& readFrom) {
    TPictureRequest request;
    request.Picture = options.Pictures.front();
    request.ReadFrom = readFrom;
    request.Outputs = options.Outputs;
    request.Order = options.Order;
    TPictureResult result;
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
            result = RunPicture(request);
        }
        WarnOfLongPal(result, std::cerr);
        if (result.Succeeded()) SendToStandardOutput(result.Written.front());
    } catch (...) {
        result.Failures.push_back({StandardStream, CurrentExceptionMessage()});
    }
    PrintFailures(result, std::cerr);
    return result.Succeeded() ? 0 : 1;
}

int RunWithStandardStreams(const TToolOptions& options) {
    const bool readsInput =
        std::find(options.Pictures.begin(), options.Pictures.end(), StandardStream) != options.Pictures.end();
    std::optional<TStandardInputCopy> input;
    TToolOptions run = options;
    if (readsInput) {
        try {
            input.emplace();
        } catch (...) {
            std::cerr << "tintwright-palette: " << StandardStream << ": " << CurrentExceptionMessage() << '\n';
            return 1;
        }
        run.StandardInputFile = input->Path();
    }
    if (run.OutputDirectory == StandardStream) return RunToStandardOutput(run, run.StandardInputFile);
    return RunPictures(run);
}
