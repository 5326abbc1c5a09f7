#include "app/palette_tool/batch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iostream>
#include <mutex>
#include <system_error>
#include <thread>

#include "analysis/distinct_colors.h"
#include "app/palette_tool/memory_budget.h"
#include "app/palette_tool/output_folders.h"
#include "app/palette_tool/progress.h"
#include "app/palette_tool/report.h"
#include "pictures/formats/picture_formats.h"
#include "app/palette_tool/standard_streams.h"

namespace {

// The decoded picture, its 32-bit copy, the sample and the counts at 4 bytes
// a pixel each, and room for the decoder's own buffers.
constexpr uint64_t BytesPerPixel = 20;

TPaletteRequest RequestFor(const TToolOptions& options, const std::string& picture, const std::string& folder) {
    TPaletteRequest request;
    request.Picture = picture;
    if (picture == StandardStream) request.ReadFrom = options.StandardInputFile;
    request.Folder = folder;
    request.Outputs = options.Outputs;
    request.Order = options.Order;
    request.Frames = options.Frames;
    return request;
}

// A missing output folder would otherwise surface only as the first file's
// "Invalid filename". With --parents it is made, as mkdir -p makes it.
bool CheckOutputDirectory(const std::string& directory, bool parents) {
    if (directory.empty()) return true;
    struct stat status {};
    const int found = ::stat(directory.c_str(), &status);
    if (found == 0 && S_ISDIR(status.st_mode)) return true;
    const bool missing = found != 0 && (errno == ENOENT || errno == ENOTDIR);
    const std::string problem = !missing  ? "Not a folder."
                                : parents ? MakeFolders(directory)
                                          : "No such output folder (--parents makes it).";
    if (problem.empty()) return true;
    std::cerr << "tintwright-palette: " << directory << ": " << problem << '\n';
    return false;
}

int RunOne(const TToolOptions& options) {
    TPaletteRequest request = RequestFor(options, options.Pictures[0], options.OutputDirectory);
    TPaletteResult result;
    {
        // Ends its last step as it goes, before anything else is printed.
        TProgressReporter progress(!options.JsonSummary && ::isatty(STDERR_FILENO) == 1);
        request.OnPhase = [&progress](const char* phase) { progress.Begin(phase); };
        if (!options.JsonSummary)
            request.OnCounted = [&progress](int64_t count) {
                progress.End();
                std::cout << DistinctColorsCaption(count) << std::endl;
            };
        result = RunPaletteJob(request);
    }
    if (options.JsonSummary) {
        std::cout << JsonSummaryLine(result) << std::flush;
    } else {
        PrintWritten(result, std::cout);
        PrintFailures(result, std::cerr);
    }
    WarnOfLongPal(result, std::cerr);
    return result.Succeeded() ? 0 : 1;
}

class TBatch {
public:
    TBatch(const TToolOptions& options, TThreadBudget& threads)
        : FOptions(options),
          FFolders(PictureFolders(options.Pictures, options.OutputDirectory)),
          FBudget(TMemoryBudget::HalfOfMemory()),
          FThreads(threads) {}

    // Each job holds a slot of the thread budget while it runs, this thread's
    // among them: as many jobs as slots leave none to the work inside them,
    // and a job left alone at the end gets the slots of those that ended.
    // The slots are all taken before any job starts, so that no job lends
    // one meant for another.
    int Run() {
        const TBudgetScope scope(FThreads);
        const unsigned jobs = std::min<unsigned>(FThreads.Slots(), static_cast<unsigned>(FOptions.Pictures.size()));
        std::vector<TBudgetSlot> slots;
        for (unsigned i = 1; i < jobs; ++i) slots.push_back(TBudgetSlot::Take(FThreads));
        std::vector<std::thread> workers;
        workers.reserve(slots.size());
        try {
            for (TBudgetSlot& slot : slots)
                workers.push_back(StartLent(std::move(slot), [this]() noexcept { Work(); }));
        } catch (const std::system_error&) {
            // Fewer jobs at once.
        }
        slots.clear();
        Work();
        for (std::thread& worker : workers) worker.join();
        if (!FOptions.JsonSummary) std::cout << SummaryLine(FSucceeded, FOptions.Pictures.size()) << std::endl;
        return FSucceeded == FOptions.Pictures.size() ? 0 : 1;
    }

private:
    // RunPicture turns what a picture raises into its result; anything
    // else (no memory for a message) ends the process, on any thread.
    void Work() noexcept {
        for (size_t i = FNext++; i < FOptions.Pictures.size(); i = FNext++) {
            const std::string& picture = FOptions.Pictures[i];
            const auto size = ProbePictureHeader(picture == StandardStream ? FOptions.StandardInputFile : picture);
            // Unknown: the picture runs alone.
            const uint64_t estimate =
                size ? uint64_t(size->Width) * uint64_t(size->Height) * BytesPerPixel : FBudget.Total();
            TMemoryReservation reservation(FBudget, estimate);
            TPaletteRequest request = RequestFor(FOptions, picture, FFolders[i]);
            request.CreateFolder = true;
            Report(RunPaletteJob(request));
        }
    }

    void Report(const TPaletteResult& result) {
        std::lock_guard lock(FOutput);
        if (result.Succeeded()) ++FSucceeded;
        WarnOfLongPal(result, std::cerr);
        if (FOptions.JsonSummary) {
            std::cout << JsonSummaryLine(result) << std::flush;
            return;
        }
        if (result.Distinct >= 0) std::cout << result.Picture << ": " << DistinctColorsCaption(result.Distinct) << '\n';
        PrintWritten(result, std::cout);
        PrintFailures(result, std::cerr);
    }

    const TToolOptions& FOptions;
    const std::vector<std::string> FFolders;
    TMemoryBudget FBudget;
    TThreadBudget& FThreads;
    std::atomic<size_t> FNext{0};
    std::mutex FOutput;
    size_t FSucceeded = 0;
};

}  // namespace

int RunPictures(const TToolOptions& options, TThreadBudget& threads) {
    if (!CheckOutputDirectory(options.OutputDirectory, options.Parents)) return 1;
    if (options.Pictures.size() == 1) {
        const TBudgetScope scope(threads);
        return RunOne(options);
    }
    return TBatch(options, threads).Run();
}

int RunPictures(const TToolOptions& options) {
    TThreadBudget threads(options.Jobs != 0 ? options.Jobs : TThreadBudget::MachineThreads());
    return RunPictures(options, threads);
}
