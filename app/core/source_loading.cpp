#include "app/core/source_loading.h"

#include "base/exception.h"
#include "base/pages_ahead.h"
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

const TPictureFormat& PictureFormatOf(const std::string& fileName) {
    return RequireFormat(LowerCaseExtension(fileName));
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
                               const TPhaseObserver& onPhase) {
    std::unique_ptr<TGraphic> graphic = LoadGraphic(fileName, onPhase);
    if (!HasPixels(*graphic)) return TLoadOutcome::EmptyPicture;
    Convert(std::move(graphic), decodedBitmap, bmp32, onPhase);
    bmp32.SetDrawMode(dmBlend);
    return TLoadOutcome::Loaded;
}

namespace {

// The pixels a reader writes itself, into bmp32 sized for them.
void DecodeDirectly(TDirectDecoder& decoder, TBitmap32& bmp32, const TPhaseObserver& onPhase) {
    bmp32.SetSize(decoder.Width(), decoder.Height());
    const size_t bytes = size_t(bmp32.Width()) * size_t(bmp32.Height()) * sizeof(TColor32);
    // The other core has the system supply the pages while this one decodes;
    // stopped before bmp32 could go.
    const TPagesAhead ahead(bmp32.Bits(), bytes, TPagesAhead::TOrder::Forward);
    decoder.DecodeInto(bmp32.Bits());
    BeginPhase(onPhase, "Converting");
    bmp32.Changed();
}

}  // namespace

TLoadOutcome LoadSourcePixels(const std::string& fileName, TBitmap32& bmp32, const TPhaseObserver& onPhase) {
    const TPictureFormat& format = PictureFormatOf(fileName);
    BeginPhase(onPhase, "Decoding");
    TFileStream stream(fileName, TFileStream::Mode::OpenRead);
    if (format.OpenDirect) {
        if (const std::unique_ptr<TDirectDecoder> decoder = format.OpenDirect(stream)) {
            if (decoder->Width() <= 0 || decoder->Height() <= 0) return TLoadOutcome::EmptyPicture;
            DecodeDirectly(*decoder, bmp32, onPhase);
            bmp32.SetDrawMode(dmBlend);
            return TLoadOutcome::Loaded;
        }
    }
    std::unique_ptr<TGraphic> graphic = format.Create();
    graphic->LoadFromStream(stream);
    if (!HasPixels(*graphic)) return TLoadOutcome::EmptyPicture;
    TBitmap decoded;
    Convert(std::move(graphic), decoded, bmp32, onPhase);
    bmp32.SetDrawMode(dmBlend);
    return TLoadOutcome::Loaded;
}
