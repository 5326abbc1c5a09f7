#include "app/core/source_loading.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <thread>

#include "base/exception.h"
#include "base/pages_ahead.h"
#include "base/thread_budget.h"
#include "base/stream.h"
#include "pictures/formats/picture_formats.h"

std::string LowerCaseExtension(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || fileName.find_first_of("/\\:", dot) != std::string::npos) return {};
    std::string extension = fileName.substr(dot);
    for (char& character : extension)
        if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
    return extension;
}

namespace {

const TPictureFormat& RequireFormat(const std::string& lowerCaseExtension) {
    const TPictureFormat* format = FormatForExtension(lowerCaseExtension);
    if (!format) throw Exception(UnsupportedFormatMessage);
    return *format;
}

}  // namespace

namespace {

// The row whose data the file starts with, null when none recognises them;
// nothing when the file cannot be read.
std::optional<const TPictureFormat*> FormatOfContent(const std::string& fileName) {
    try {
        TFileStream stream(fileName, TFileStream::Mode::OpenRead);
        uint8_t head[SniffBytes];
        const size_t got = ReadUpTo(stream, head, sizeof head);
        return FormatForContent(std::span<const uint8_t>(head, got));
    } catch (const Exception&) {
        return std::nullopt;
    }
}

}  // namespace

const TPictureFormat& PictureFormatOf(const std::string& fileName) {
    const TPictureFormat* named = FormatForExtension(LowerCaseExtension(fileName));
    if (named && !named->ContentDecides) return *named;
    const std::optional<const TPictureFormat*> held = FormatOfContent(fileName);
    if (held && *held) return **held;
    // A file of a newer format's name that cannot be read fails as its
    // reader fails to open it.
    if (named && !held) return *named;
    throw Exception(UnsupportedFormatMessage);
}

std::unique_ptr<TGraphic> NewPictureForExtension(const std::string& lowerCaseExtension) {
    return RequireFormat(lowerCaseExtension).Create();
}

namespace {

std::unique_ptr<TGraphic> LoadGraphic(const std::string& fileName, const TPhaseObserver& onPhase) {
    std::unique_ptr<TGraphic> graphic = PictureFormatOf(fileName).Create();
    BeginPhase(onPhase, "Decoding");
    graphic->LoadFromFile(fileName);
    return graphic;
}

bool HasPixels(const TGraphic& graphic) { return graphic.Width() > 0 && graphic.Height() > 0; }

void Convert(std::unique_ptr<TGraphic> graphic, TBitmap& decodedBitmap, TBitmap32& bmp32,
             const TPhaseObserver& onPhase) {
    // Some readers decode their pixels only here.
    decodedBitmap.Assign(graphic.get());
    graphic.reset();
    BeginPhase(onPhase, "Converting");
    bmp32.Assign(&decodedBitmap);
}

}  // namespace

TLoadOutcome LoadSourcePicture(const std::string& fileName, TBitmap& decodedBitmap, TBitmap32& bmp32,
                               const TPhaseObserver& onPhase, int* orientation) {
    std::unique_ptr<TGraphic> graphic = LoadGraphic(fileName, onPhase);
    if (!HasPixels(*graphic)) return TLoadOutcome::EmptyPicture;
    if (orientation) *orientation = graphic->Orientation();
    Convert(std::move(graphic), decodedBitmap, bmp32, onPhase);
    bmp32.SetDrawMode(dmBlend);
    return TLoadOutcome::Loaded;
}

namespace {

// Work beside a direct decoder on the budget's spare thread: the system
// supplies the pages of the pixels just ahead of the decoder (the first write
// to fresh memory would otherwise make the decoder wait for each), and the
// rows it has finished are handed to the reader. Without a spare thread,
// every row is read after the decode.
class TRowsBehind {
public:
    TRowsBehind(TBitmap32& bmp32, const TRowsReader& reader)
        : FPixels(bmp32.Bits()), FWidth(size_t(bmp32.Width())), FHeight(bmp32.Height()), FReader(reader) {
        // Without a spare thread, Finish reads every row.
        FThread = StartSpare([this]() noexcept { Follow(); });
    }
    ~TRowsBehind() {
        if (!FThread.joinable()) return;
        FProgress.Stop();
        FThread.join();
    }
    TRowsBehind(const TRowsBehind&) = delete;
    TRowsBehind& operator=(const TRowsBehind&) = delete;

    bool Following() const { return FThread.joinable(); }
    TDecodeProgress* Progress() { return Following() ? &FProgress : nullptr; }

    // After a decode that succeeded: the rows not read yet are read, and
    // what the reader raised is raised.
    void Finish() {
        if (!Following()) return Read(0, FHeight);
        FProgress.RowsDone(FHeight);
        FThread.join();
        if (FError) std::rethrow_exception(FError);
    }

private:
    // Pages are supplied this far ahead of the decoder, a step at a time;
    // rows are read at most a step at a time, so that the pages are seen
    // to between.
    static constexpr size_t Lead = size_t{16} << 20;
    static constexpr size_t Step = size_t{2} << 20;

    void Follow() noexcept {
        const size_t rowBytes = FWidth * sizeof(TColor32);
        const size_t total = rowBytes * size_t(FHeight);
        const int rowsAStep = int(std::clamp<size_t>(Step / rowBytes, 1, size_t(FHeight)));
        size_t prepared = total < TPagesAhead::WorthFrom ? total : 0;
        int done = 0;
        while (done < FHeight) {
            int rows = FProgress.Rows();
            if (rows == TDecodeProgress::Stopped) return;
            const size_t decoded = size_t(rows) * rowBytes;
            prepared = std::max(prepared, decoded / Step * Step);
            if (prepared < total && (prepared < decoded + Lead || rows == done)) {
                const size_t length = std::min(Step, total - prepared);
                // Where the system cannot, the decoder meets the pages itself.
                prepared =
                    PreparePages(reinterpret_cast<uint8_t*>(FPixels) + prepared, length) ? prepared + length : total;
                continue;
            }
            if (rows == done && (rows = FProgress.WaitBeyond(done)) == TDecodeProgress::Stopped) return;
            rows = std::min(rows, done + rowsAStep);
            try {
                Read(done, rows);
            } catch (...) {
                FError = std::current_exception();
                return;
            }
            done = rows;
        }
    }
    void Read(int from, int to) { FReader(FPixels + size_t(from) * FWidth, size_t(to - from) * FWidth); }

    TColor32* const FPixels;
    const size_t FWidth;
    const int FHeight;
    const TRowsReader& FReader;
    TDecodeProgress FProgress;
    std::exception_ptr FError;
    std::thread FThread;  // last: started once the rest is in place
};

// The pixels a reader writes itself, into bmp32 sized for them.
void DecodeDirectly(TDirectDecoder& decoder, TBitmap32& bmp32, const TPhaseObserver& onPhase,
                    const TRowsReader& readRows) {
    bmp32.SetSize(decoder.Width(), decoder.Height());
    std::optional<TRowsBehind> behind;
    if (readRows) behind.emplace(bmp32, readRows);
    // Without a reader beside it, the other core still has the system supply
    // the pages while this one decodes; stopped before bmp32 could go.
    const size_t bytes = size_t(bmp32.Width()) * size_t(bmp32.Height()) * sizeof(TColor32);
    const TPagesAhead ahead =
        behind && behind->Following() ? TPagesAhead() : TPagesAhead(bmp32.Bits(), bytes, TPagesAhead::TOrder::Forward);
    decoder.DecodeInto(bmp32.Bits(), behind ? behind->Progress() : nullptr);
    BeginPhase(onPhase, "Converting");
    bmp32.Changed();
    if (behind) behind->Finish();
}

}  // namespace

namespace {

// LoadSourcePixels, and with `rowsOnly` ReadSourcePixels, which gets the
// size there.
TLoadOutcome LoadPixels(const std::string& fileName, TBitmap32& bmp32, const TPhaseObserver& onPhase,
                        const TRowsReader& readRows, TPictureHeader* rowsOnly) {
    const TPictureFormat& format = PictureFormatOf(fileName);
    BeginPhase(onPhase, "Decoding");
    TFileStream stream(fileName, TFileStream::Mode::OpenRead);
    if (format.OpenDirect) {
        if (const std::unique_ptr<TDirectDecoder> decoder = format.OpenDirect(stream)) {
            if (decoder->Width() <= 0 || decoder->Height() <= 0) return TLoadOutcome::EmptyPicture;
            if (rowsOnly) *rowsOnly = {decoder->Width(), decoder->Height()};
            if (rowsOnly && decoder->DecodeRows(readRows)) return TLoadOutcome::Loaded;
            DecodeDirectly(*decoder, bmp32, onPhase, readRows);
            bmp32.SetDrawMode(dmBlend);
            return TLoadOutcome::Loaded;
        }
    }
    std::unique_ptr<TGraphic> graphic = format.Create();
    graphic->LoadFromStream(stream);
    if (!HasPixels(*graphic)) return TLoadOutcome::EmptyPicture;
    {
        TBitmap decoded;
        Convert(std::move(graphic), decoded, bmp32, onPhase);
    }
    bmp32.SetDrawMode(dmBlend);
    if (rowsOnly) *rowsOnly = {bmp32.Width(), bmp32.Height()};
    // The decoded bitmap is gone by now: it never shares the peak with the
    // reader's own memory.
    if (readRows) readRows(bmp32.Bits(), size_t(bmp32.Width()) * size_t(bmp32.Height()));
    return TLoadOutcome::Loaded;
}

}  // namespace

TLoadOutcome LoadSourcePixels(const std::string& fileName, TBitmap32& bmp32, const TPhaseObserver& onPhase,
                              const TRowsReader& readRows) {
    return LoadPixels(fileName, bmp32, onPhase, readRows, nullptr);
}

TLoadOutcome ReadSourcePixels(const std::string& fileName, const TRowsReader& readRows, TPictureHeader& size,
                              const TPhaseObserver& onPhase) {
    TBitmap32 bmp32;
    return LoadPixels(fileName, bmp32, onPhase, readRows, &size);
}
