/*
 * Runs one picture through loading, counting, sorting and writing. Before each step that can fail,
 * TPictureRun records the file in hand in FCurrentPath, so RunPicture can attach that path to
 * whatever is thrown. The order in Run matters: Load fills FPicture, and Analyse builds the
 * sample, the optional counts and FLists, then frees the picture before the folder is made and
 * files are written under the folder lock. A failed swatch file becomes one failure while the
 * other formats continue; any other failure ends the run with a single entry.
 */
#include "app/palette_tool/picture_job.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <new>

#include "analysis/distinct_colors.h"
#include "analysis/in_out_error.h"
#include "analysis/palette_lists.h"
#include "analysis/palette_outputs.h"
#include "app/core/palette_generation.h"
#include "app/core/source_loading.h"
#include "app/palette_tool/output_folders.h"
#include "base/exception.h"
#include "base/folder_lock.h"
#include "base/stream.h"

// "throw;" rethrows the exception being handled. EAbort is caught first so that a silent abort
// yields an empty message. bad_alloc comes before std::exception so it gets fixed text instead of
// its what().
std::string CurrentExceptionMessage() {
    try {
        throw;
    } catch (const EAbort&) {
        return "";
    } catch (const Exception& error) {
        return WithClosingPeriod(error.Message());
    } catch (const std::bad_alloc&) {
        return "Out of memory.";
    } catch (const std::exception& error) {
        return WithClosingPeriod(error.what());
    }
}

namespace {

// A failure whose message is shown as it is, without the closing ".".
struct TPlainFailure {
    std::string Message;
};

// The work of one picture, with the path in hand whenever something fails.
class TPictureRun {
public:
    TPictureRun(const TPictureRequest& request, TPictureResult& result) : FRequest(request), FResult(result) {}
    void Run();
    const std::string& CurrentPath() const { return FCurrentPath; }

private:
    bool NeedsCounts() const;
    void Load();
    void Analyse();
    void PrepareFolder();
    void WritePair(TPixelData pairs);
    void WritePng(const TPixelData& pairs);
    void WriteSwatches();
    // The path is recorded before the write starts, so a failure inside the write reports this
    // file.
    std::string Target(const std::string& name) {
        FCurrentPath = PathInFolder(FRequest.Folder, name);
        return FCurrentPath;
    }

    const TPictureRequest& FRequest;
    TPictureResult& FResult;
    std::string FCurrentPath;
    std::unique_ptr<TBitmap32> FPicture;
    std::unique_ptr<TColorCounts> FCounts;
    TPaletteLists FLists;
};

bool TPictureRun::NeedsCounts() const {
    if (FRequest.Order == TPaletteOrder::Count) return true;
    for (TSwatchFormat format : FRequest.Outputs.Swatches)
        if (SwatchFormatNeedsCounts(format)) return true;
    return false;
}

void TPictureRun::Load() {
    // A decode failure names the picture as given, such as "-", not the ReadFrom copy that is
    // actually read.
    FCurrentPath = FRequest.Picture;
    FPicture = std::make_unique<TBitmap32>();
    const std::string& file = FRequest.ReadFrom.empty() ? FRequest.Picture : FRequest.ReadFrom;
    if (LoadSourcePixels(file, *FPicture, FRequest.OnPhase) == TLoadOutcome::EmptyPicture)
        throw TPlainFailure{EmptyPictureMessage};
    FResult.Width = FPicture->Width();
    FResult.Height = FPicture->Height();
}

void TPictureRun::Analyse() {
    BeginPhase(FRequest.OnPhase, "Counting");
    // The sample holds each colour once, so the pass that makes it counts
    // them too: one pass over the picture instead of two.
    std::unique_ptr<TBitmap32> sample;
    const std::optional<int64_t> count = CreateSampleColorImage(*FPicture, sample);
    if (!count) throw TPlainFailure{InvalidBitmap32Message};
    FResult.Distinct = *count;
    if (FRequest.OnCounted) FRequest.OnCounted(*count);

    BeginPhase(FRequest.OnPhase, "Sampling");
    // The product is taken in size_t so that a large width times height does not overflow int.
    const size_t pixels = size_t(FPicture->Width()) * size_t(FPicture->Height());
    // The counts are built only for count order or for swatch formats that need them. They read
    // the full picture, so they must be made before the reset below.
    if (NeedsCounts()) FCounts = std::make_unique<TColorCounts>(FPicture->Bits(), pixels, size_t(*count));
    // Only the sample is needed from here on: a smaller peak of memory.
    FPicture.reset();
    BeginPhase(FRequest.OnPhase, "Sorting");
    FLists =
        OrderedPaletteLists(*sample, size_t(*count), FRequest.Order, FCounts.get(), !FRequest.Outputs.Swatches.empty());
}

void TPictureRun::PrepareFolder() {
    if (!FRequest.CreateFolder) return;
    // Recorded first so that a failure to make the folder names the folder.
    FCurrentPath = FRequest.Folder;
    if (::mkdir(FRequest.Folder.c_str(), 0777) == 0) return;
    struct stat status {};
    // A folder that already exists as a directory, for example from an earlier run, counts as
    // success.
    if (errno == EEXIST && ::stat(FRequest.Folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return;
    RaiseInOutError(errno);
}

// pairs is taken by value: Run moves it in when no PNG follows, and copies it when one does.
void TPictureRun::WritePair(TPixelData pairs) {
    const TOutputSelection& outputs = FRequest.Outputs;
    if (outputs.LuminosityValues && outputs.PaletteBitmap) {
        // The shared road writes the pair together; its phases say which
        // file is in hand.
        const std::string text = PathInFolder(FRequest.Folder, LuminosityValuesFileName);
        const std::string bitmap = PathInFolder(FRequest.Folder, PaletteFileName);
        const TPaletteFiles files = WritePaletteFiles(std::move(pairs), FRequest.Folder, [&](const char* phase) {
            // Judged by the phase text: a phase naming PaletteFileName means the bitmap is in
            // hand, and any other phase means the text file.
            FCurrentPath = std::string(phase).find(PaletteFileName) != std::string::npos ? bitmap : text;
            BeginPhase(FRequest.OnPhase, phase);
        });
        FResult.Written.push_back(files.LuminosityValuesPath);
        FResult.Written.push_back(files.PalettePath);
    } else if (outputs.LuminosityValues) {
        BeginPhase(FRequest.OnPhase, "Writing LuminosityValues.txt");
        WriteLuminosityValues(pairs, Target(LuminosityValuesFileName));
        FResult.Written.push_back(ExpandFileName(FCurrentPath));
    } else if (outputs.PaletteBitmap) {
        BeginPhase(FRequest.OnPhase, "Writing Palette.bmp");
        TBitmap32 palette;
        FillPaletteBitmap(pairs, palette);
        palette.SaveToFile(Target(PaletteFileName));
        FResult.Written.push_back(ExpandFileName(FCurrentPath));
    }
}

void TPictureRun::WritePng(const TPixelData& pairs) {
    BeginPhase(FRequest.OnPhase, "Writing Palette.png");
    TBitmap32 palette;
    FillPaletteBitmap(pairs, palette);
    palette.SaveToFile(Target("Palette.png"));
    FResult.Written.push_back(ExpandFileName(FCurrentPath));
}

void TPictureRun::WriteSwatches() {
    const TSwatchSource source{FRequest.Picture, FileNameOf(FRequest.Picture),
                               FResult.Width,    FResult.Height,
                               FResult.Distinct, FRequest.Order};
    // One format that cannot be written does not keep the others from the user.
    for (TSwatchFormat format : FRequest.Outputs.Swatches) {
        const std::string name = std::string("Palette.") + SwatchFormatName(format);
        BeginPhase(FRequest.OnPhase, ("Writing " + name).c_str());
        try {
            // FCounts.get() is null when NeedsCounts was false, which holds only when no chosen
            // format needs counts.
            WriteSwatchFile(format, FLists.Colors, source, FCounts.get(), Target(name));
            FResult.Written.push_back(ExpandFileName(FCurrentPath));
        } catch (...) {
            // The failure is recorded and the loop moves on to the next format.
            FResult.Failures.push_back({FCurrentPath, CurrentExceptionMessage()});
        }
    }
}

void TPictureRun::Run() {
    Load();
    Analyse();
    // The folder is made only after analysis, so a picture that fails to decode leaves no empty
    // folder behind.
    PrepareFolder();
    // Every file of the run comes from this run, whatever else writes into
    // the folder at the same time; the pair's own lock nests inside.
    const TFolderLock lock(FRequest.Folder);
    const TOutputSelection& outputs = FRequest.Outputs;
    if (outputs.PalettePng) {
        WritePair(FLists.Pairs);
        WritePng(FLists.Pairs);
    } else {
        WritePair(std::move(FLists.Pairs));
    }
    // Swapping with an empty vector frees the pairs' storage, which clear would keep, before the
    // swatch files are written.
    TPixelData().swap(FLists.Pairs);
    WriteSwatches();
}

}  // namespace

TPictureResult RunPicture(const TPictureRequest& request) {
    // Seconds covers the whole run, including runs that end in failure.
    const auto start = std::chrono::steady_clock::now();
    TPictureResult result;
    result.Picture = request.Picture;
    TPictureRun run(request, result);
    try {
        run.Run();
    } catch (const TPlainFailure& failure) {
        result.Failures.push_back({run.CurrentPath(), failure.Message});
    } catch (...) {
        result.Failures.push_back({run.CurrentPath(), CurrentExceptionMessage()});
    }
    result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}
