#include "app/core/palette_generation.h"

#include <future>

#include "analysis/distinct_colors.h"
#include "analysis/palette_outputs.h"
#include "app/core/palette_job.h"
#include "base/two_threads.h"
#include "base/stream.h"

namespace {

// Palette.bmp made and written into its temporary file, and flushed to disk,
// on the other core while the text file is written; Publish then puts it in
// place after the text. A failure on the way is raised by Publish, and a
// palette never published is removed with this object.
class TPaletteBeside {
public:
    TPaletteBeside(const TPixelData& pixelData, std::string path)
        : FPath(std::move(path)), FWritten(OnOtherThread([this, &pixelData] { Write(pixelData); })) {}
    void Publish() {
        FWritten.get();
        FFile->Commit();
    }

private:
    void Write(const TPixelData& pixelData) {
        FFile = std::make_unique<TAtomicFileWriter>(FPath);
        WritePaletteBitmap(pixelData, FFile->Stream());
        FFile->Flush();
    }

    std::string FPath;
    std::unique_ptr<TAtomicFileWriter> FFile;
    std::future<void> FWritten;  // last: waited for before the file goes
};

}  // namespace

void WritePalettePair(const TPixelData& pixelData, TPaletteTarget& target) {
    TPaletteBeside palette(pixelData, ExpandFileName(target.PathOf(PaletteFileName)));
    WriteLuminosityValues(pixelData, ExpandFileName(target.Path()));

    target.Begin(PaletteFileName);
    palette.Publish();
}

std::optional<TPaletteFiles> GeneratePalette(const TBitmap32& bmp32, std::unique_ptr<TBitmap32>& sample,
                                             const std::string& directory,
                                             const std::function<void(const std::string&)>& showMessage,
                                             IFileRevealer& revealer) {
    TPaletteRequest request;
    request.Pixels = &bmp32;
    request.Sample = &sample;
    request.Folder = directory;
    request.NothingToCountMessage = InvalidOriginalImageMessage;
    const TPaletteResult result = RunPaletteJob(request);
    if (!result.Succeeded()) {
        const TFailure& failure = result.Failures.front();
        if (failure.Error) std::rethrow_exception(failure.Error);
        showMessage(failure.Message);
        return std::nullopt;
    }
    // The pair lists its text first.
    TPaletteFiles files{result.Written.at(0), result.Written.at(1)};
    showMessage(PaletteSavedMessage);
    revealer.Reveal(files.PalettePath);
    return files;
}
