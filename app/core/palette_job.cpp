#include "app/core/palette_job.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <new>

#include "analysis/color_table.h"
#include "analysis/in_out_error.h"
#include "analysis/palette_lists.h"
#include "app/core/folder_paths.h"
#include "app/core/source_loading.h"
#include "base/exception.h"
#include "base/folder_lock.h"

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

bool ReadsPairs(const TPaletteWriter* row) { return row->Reads == TPaletteList::Pairs; }

// A failure whose message is shown as it is, without the closing ".".
struct TPlainFailure {
    std::string Message;
};

// The picture's size, and its pixels where the caller gave them; a picture
// the job loads has had its colours met on the way.
struct TPictureInHand {
    int64_t Width = 0;
    int64_t Height = 0;
    const TColor32* Pixels = nullptr;
};

// The work of one picture; the target holds the path in hand whenever
// something fails.
class TPaletteJob {
public:
    TPaletteJob(const TPaletteRequest& request, TPaletteResult& result)
        : FRequest(request), FResult(result), FTarget(request.Folder, request.OnPhase) {}
    void Run();
    const std::string& PathInHand() const { return FTarget.Path(); }

private:
    bool Reads(TPaletteList list) const;
    bool NeedsCounts() const;
    std::unique_ptr<TColorTable> NewTable(int64_t width, int64_t height, int64_t frames = 1) const;
    TPictureInHand Load();
    void Analyse(const TPictureInHand& picture);
    void PrepareFolder();
    void WriteRow(const TPaletteWriter& row, const TPaletteContent& content);
    void WriteAll();

    const TPaletteRequest& FRequest;
    TPaletteResult& FResult;
    TPaletteTarget FTarget;
    std::unique_ptr<TColorTable> FTable;
    TPaletteLists FLists;
};

bool TPaletteJob::Reads(TPaletteList list) const {
    return std::any_of(FRequest.Outputs.begin(), FRequest.Outputs.end(),
                       [list](const TPaletteWriter* row) { return row->Reads == list; });
}

bool TPaletteJob::NeedsCounts() const {
    if (FRequest.Order == TPaletteOrder::Count) return true;
    return std::any_of(FRequest.Outputs.begin(), FRequest.Outputs.end(),
                       [](const TPaletteWriter* row) { return row->NeedsCounts; });
}

std::unique_ptr<TColorTable> TPaletteJob::NewTable(int64_t width, int64_t height, int64_t frames) const {
    const size_t pixels = size_t(width) * size_t(height);
    const TColorTable::TKeep keep = NeedsCounts() ? TColorTable::TKeep::Counts : TColorTable::TKeep::Colors;
    if (frames == 1) return std::make_unique<TColorTable>(pixels, keep);
    // The frames pass one at a time: the blocks may take what those of one
    // frame may.
    return std::make_unique<TColorTable>(pixels * size_t(frames), keep, TColorTable::BlockBudgetBytes(pixels, keep));
}

TPictureInHand TPaletteJob::Load() {
    if (const TBitmap32* given = FRequest.Pixels) return {given->Width(), given->Height(), given->Bits()};
    FTarget.Hold(FRequest.Picture);
    const std::string& file = FRequest.ReadFrom.empty() ? FRequest.Picture : FRequest.ReadFrom;
    // The colours are met as the rows are decoded; no pixel is kept.
    TPictureHeader size;
    int64_t frames = 1;
    const auto meet = [this, &size, &frames](const TColor32* pixels, size_t count) {
        if (!FTable) FTable = NewTable(size.Width, size.Height, frames);
        FTable->Add(pixels, count);
    };
    const TLoadOutcome outcome = FRequest.Frames == TFrameChoice::All
                                     ? ReadSourceFrames(file, meet, size, frames, FRequest.OnPhase)
                                     : ReadSourcePixels(file, meet, size, FRequest.OnPhase);
    if (outcome == TLoadOutcome::EmptyPicture) throw TPlainFailure{EmptyPictureMessage};
    return {size.Width, size.Height, nullptr};
}

void TPaletteJob::Analyse(const TPictureInHand& picture) {
    FResult.Width = static_cast<int>(picture.Width);
    FResult.Height = static_cast<int>(picture.Height);
    BeginPhase(FRequest.OnPhase, "Counting");
    if (picture.Width <= 0 || picture.Height <= 0 || (!FTable && picture.Pixels == nullptr))
        throw TPlainFailure{FRequest.NothingToCountMessage};
    // One pass over the picture gives the count, the order of first
    // occurrence and, when a writer or the order needs them, the counts;
    // a picture the job loaded has had it already.
    if (!FTable) {
        FTable = NewTable(picture.Width, picture.Height);
        FTable->Add(picture.Pixels, size_t(picture.Width) * size_t(picture.Height));
    }
    FResult.Distinct = static_cast<int64_t>(FTable->Distinct());
    if (FRequest.OnCounted) FRequest.OnCounted(FResult.Distinct);

    BeginPhase(FRequest.OnPhase, "Sampling");
    // The window keeps the sample it has always kept.
    if (FRequest.Sample)
        MakeSampleColorImage(*FTable, static_cast<int>(picture.Width), static_cast<int>(picture.Height),
                             *FRequest.Sample);
    BeginPhase(FRequest.OnPhase, "Sorting");
    FLists = OrderedPaletteLists(*FTable, FRequest.Order, Reads(TPaletteList::Colors));
    FTable.reset();
}

void TPaletteJob::PrepareFolder() {
    if (!FRequest.CreateFolder) return;
    FTarget.Hold(FRequest.Folder);
    if (::mkdir(FRequest.Folder.c_str(), 0777) == 0) return;
    struct stat status {};
    if (errno == EEXIST && ::stat(FRequest.Folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return;
    RaiseInOutError(errno);
}

// The strip files come first, and a failure among them ends the picture; one
// palette format that cannot be written does not keep the others from the
// user.
void TPaletteJob::WriteRow(const TPaletteWriter& row, const TPaletteContent& content) {
    if (ReadsPairs(&row)) {
        WritePaletteRow(row, content, FTarget);
        FTarget.TakeBegun(FResult.Written);
        return;
    }
    try {
        WritePaletteRow(row, content, FTarget);
        FTarget.TakeBegun(FResult.Written);
    } catch (...) {
        FResult.Failures.push_back({FTarget.Path(), CurrentExceptionMessage(), std::current_exception()});
    }
}

void TPaletteJob::WriteAll() {
    const TSwatchSource source{FRequest.Picture, FileNameOf(FRequest.Picture),
                               FResult.Width,    FResult.Height,
                               FResult.Distinct, FRequest.Order};
    const TPaletteContent content{FLists.Pairs, FLists.Colors, source};
    const TPaletteWriters& rows = FRequest.Outputs;
    for (auto row = rows.begin(); row != rows.end(); ++row) {
        WriteRow(**row, content);
        // The colour formats that remain do not need the pairs.
        if (std::none_of(row + 1, rows.end(), ReadsPairs)) TPixelData().swap(FLists.Pairs);
    }
}

void TPaletteJob::Run() {
    Analyse(Load());
    PrepareFolder();
    // Every file of the run comes from this run, whatever else writes into
    // the folder at the same time.
    const TFolderLock lock(FRequest.Folder);
    WriteAll();
}

}  // namespace

TPaletteResult RunPaletteJob(const TPaletteRequest& request) {
    const auto start = std::chrono::steady_clock::now();
    TPaletteResult result;
    result.Picture = request.Picture;
    TPaletteJob job(request, result);
    try {
        job.Run();
    } catch (const TPlainFailure& failure) {
        result.Failures.push_back({job.PathInHand(), failure.Message, nullptr});
    } catch (...) {
        result.Failures.push_back({job.PathInHand(), CurrentExceptionMessage(), std::current_exception()});
    }
    result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}
