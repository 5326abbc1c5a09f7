/*
 * Implements TJPEGImage, a graphic that keeps a JPEG file's bytes and decodes them on demand.
 * Loading stores the bytes in a shared TJPEGData together with the header's size, but no pixels.
 * Bitmap decodes on first use with the current settings and caches the bitmap, or the exception,
 * until a setting or the data changes. Width and Height come from the cached bitmap, the header or
 * a Configure-only pass. DirectDecoder offers decoding straight into 32-bit pixels without the
 * bitmap. The data is replaced rather than modified, so Assign and direct decoders share it.
 */
#include "pictures/jpeg/jpeg_image.h"

#include "pictures/jpeg/jpeg_context.h"
#include "pictures/jpeg/jpeg_decode.h"
#include "pictures/jpeg/jpeg_orientation.h"

// The settings every new TJPEGImage starts with; the constructor copies them.
TJPEGDefaults JPEGDefaults;

namespace {

// The scale's underlying value is used directly as the shift, and jf8Bit asks for quantised
// output.
TJPEGDecodeSettings SettingsOf(bool grayscale, TJPEGPixelFormat pixelFormat, TJPEGPerformance performance,
                               TJPEGScale scale, bool smoothing) {
    TJPEGDecodeSettings settings;
    settings.Grayscale = grayscale;
    settings.Indexed = pixelFormat == jf8Bit;
    settings.BestSpeed = performance == jpBestSpeed;
    settings.ScaleShift = static_cast<int>(scale);
    settings.Smoothing = smoothing;
    return settings;
}

// The memory copy of the rest of a stream. Compressed data beyond the
// graphics layer's pixel-block limit cannot be a picture we could hold.
std::vector<uint8_t> ReadRest(TStream& stream) {
    // Counts only the bytes from the current position on; at or past the end, the result is empty.
    int64_t count = stream.Size() - stream.Position();
    if (count <= 0) {
        return {};
    }
    if (count > gdi::MaxPixelBytes()) {
        throw EOutOfMemory("Out of memory");
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    stream.ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

}  // namespace

TJPEGImage::TJPEGImage()
    : FImage(std::make_shared<TJPEGData>()),
      FGrayscale(JPEGDefaults.Grayscale),
      FPixelFormat(JPEGDefaults.PixelFormat),
      FPerformance(JPEGDefaults.Performance),
      FScale(JPEGDefaults.Scale),
      FSmoothing(JPEGDefaults.Smoothing) {}

TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::Assign(const TGraphic* source) {
    // A source that is not a JPEG image is left to TGraphic's generic assignment.
    const auto* jpeg = As<TJPEGImage>(source);
    if (jpeg == nullptr) {
        TGraphic::Assign(source);
        return;
    }
    if (jpeg == this) {
        return;
    }
    // The compressed data is shared, while the bitmap is copied, so the two images can later be
    // decoded independently.
    FImage = jpeg->FImage;
    FBitmap.reset();
    if (jpeg->FBitmap) {
        FBitmap = std::make_unique<TBitmap>();
        FBitmap->Assign(jpeg->FBitmap.get());
    }
    // The copied bitmap was decoded with the source's settings.
    FGrayscale = jpeg->FGrayscale;
    FPixelFormat = jpeg->FPixelFormat;
    FPerformance = jpeg->FPerformance;
    FScale = jpeg->FScale;
    FSmoothing = jpeg->FSmoothing;
    FProgressiveEncoding = jpeg->FProgressiveEncoding;
    // The scaled size must be computed again for the new data.
    FNeedRecalc = true;
    FPaletteModified = true;
    Changed();
}

void TJPEGImage::AssignTo(TGraphic& dest) const {
    // A bitmap destination receives the decoded pixels, and Bitmap() decodes them first if needed.
    if (auto* bitmap = dynamic_cast<TBitmap*>(&dest)) {
        bitmap->Assign(&Bitmap());
        return;
    }
    TGraphic::AssignTo(dest);
}

void TJPEGImage::LoadFromStream(TStream& stream) {
    // A failed load leaves an empty picture, never the previous one.
    FreeBitmap();
    FImage = std::make_shared<TJPEGData>();
    FProgressiveEncoding = false;
    auto data = std::make_shared<TJPEGData>();
    data->FData = ReadRest(stream);
    if (!data->FData.empty()) {
        // Only the header is read, so loading stays cheap. A bad header throws here and leaves the
        // empty data installed above.
        TJPEGContext context(data->FData.data(), data->FData.size());
        TJPEGHeader header = context.ReadHeader();
        data->FWidth = header.Width;
        data->FHeight = header.Height;
        data->FGrayscale = header.Grayscale;
        FProgressiveEncoding = header.Progressive;
    }
    // The new data is installed only after its header has been read.
    FImage = std::move(data);
    FPaletteModified = true;
    Changed();
}

void TJPEGImage::Draw(TCanvas& canvas, const TRect& rect) {
    // Called for its side effect: it fills FBitmap if that is still empty.
    Bitmap();
    FBitmap->Draw(canvas, rect);
}

// The image counts as empty only when it has no data and no bitmap with pixels.
bool TJPEGImage::Empty() const { return FImage->FData.empty() && (!FBitmap || FBitmap->Empty()); }

int TJPEGImage::Orientation() const { return JpegOrientation(FImage->FData); }

int TJPEGImage::Width() const {
    // A decoded bitmap reflects the settings it was decoded with, so it wins over the header. At
    // full size the header gives the answer; otherwise a Configure pass computes it.
    if (FBitmap) {
        return FBitmap->Width();
    }
    if (FScale == jsFullSize) {
        return FImage->FWidth;
    }
    CalcScaledSize();
    return FScaledWidth;
}

int TJPEGImage::Height() const {
    if (FBitmap) {
        return FBitmap->Height();
    }
    if (FScale == jsFullSize) {
        return FImage->FHeight;
    }
    CalcScaledSize();
    return FScaledHeight;
}

// The size comes from the compressed data and cannot be set.
void TJPEGImage::SetWidth(int) { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }

void TJPEGImage::SetHeight(int) { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }

const TBitmap& TJPEGImage::Bitmap() const {
    if (!FBitmap) {
        Decode();
    }
    return *FBitmap;
}

void TJPEGImage::Decode() const {
    const std::vector<uint8_t>& data = FImage->FData;
    // No data gives an empty bitmap, not an error.
    if (data.empty()) {
        FBitmap = std::make_unique<TBitmap>();
        return;
    }
    // A remembered failure is thrown again without decoding anew, until FreeBitmap clears it.
    if (FDecodeFailure) std::rethrow_exception(FDecodeFailure);
    try {
        FBitmap = DecodeJPEGToBitmap(data.data(), data.size(),
                                     SettingsOf(FGrayscale, FPixelFormat, FPerformance, FScale, FSmoothing));
    } catch (...) {
        FDecodeFailure = std::current_exception();
        throw;
    }
}

namespace {

// Keeps its own reference to the data, so it stays valid even if the image loads other data. Each
// call decodes again with the settings fixed at creation.
class TJPEGDirectDecoder : public TDirectDecoder {
public:
    TJPEGDirectDecoder(std::shared_ptr<const TJPEGData> image, TJPEGDecodeSettings settings, TJPEGOutput output)
        : FImage(std::move(image)), FSettings(settings), FOutput(output) {}
    int Width() const override { return FOutput.Width; }
    int Height() const override { return FOutput.Height; }
    void DecodeInto(uint32_t* pixels, TDecodeProgress* progress) override {
        DecodeJPEGToOpaquePixels(FImage->FData.data(), FImage->FData.size(), FSettings, pixels, progress);
    }
    bool DecodeRows(const TPixelRowsReader& reader) override {
        DecodeJPEGToOpaqueRows(FImage->FData.data(), FImage->FData.size(), FSettings, reader);
        return true;
    }

private:
    const std::shared_ptr<const TJPEGData> FImage;
    const TJPEGDecodeSettings FSettings;
    const TJPEGOutput FOutput;
};

}  // namespace

std::unique_ptr<TDirectDecoder> TJPEGImage::DirectDecoder() const {
    const std::vector<uint8_t>& data = FImage->FData;
    // There is no direct decoder once a bitmap exists, after a failed decode, or for empty data.
    if (FBitmap || FDecodeFailure || data.empty()) return nullptr;
    const TJPEGDecodeSettings settings = SettingsOf(FGrayscale, FPixelFormat, FPerformance, FScale, FSmoothing);
    const std::optional<TJPEGOutput> output = OpaquePixelsOutput(data.data(), data.size(), settings);
    if (!output) return nullptr;
    return std::make_unique<TJPEGDirectDecoder>(FImage, settings, *output);
}

// Computes the output size from the header and settings with Configure alone, without decoding.
// Empty data gives 0×0. If Configure throws, FNeedRecalc stays true and the next call tries again.
void TJPEGImage::CalcScaledSize() const {
    if (!FNeedRecalc) {
        return;
    }
    FScaledWidth = 0;
    FScaledHeight = 0;
    const std::vector<uint8_t>& data = FImage->FData;
    if (!data.empty()) {
        TJPEGContext context(data.data(), data.size());
        TJPEGOutput output = context.Configure(SettingsOf(FGrayscale, FPixelFormat, FPerformance, FScale, FSmoothing));
        FScaledWidth = output.Width;
        FScaledHeight = output.Height;
    }
    FNeedRecalc = false;
}

void TJPEGImage::FreeBitmap() {
    FBitmap.reset();
    // Clearing the failure gives the new settings a fresh attempt at decoding.
    FDecodeFailure = nullptr;
    FNeedRecalc = true;
}

void TJPEGImage::SetGrayscale(bool value) {
    // Only a real change discards the bitmap and notifies; setting the same value again does
    // nothing.
    if (value != FGrayscale) {
        FGrayscale = value;
        FreeBitmap();
        Changed();
    }
}

void TJPEGImage::SetPixelFormat(TJPEGPixelFormat value) {
    if (value != FPixelFormat) {
        FPixelFormat = value;
        FreeBitmap();
        Changed();
    }
}

void TJPEGImage::SetPerformance(TJPEGPerformance value) {
    if (value != FPerformance) {
        FPerformance = value;
        FreeBitmap();
        Changed();
    }
}

void TJPEGImage::SetScale(TJPEGScale value) {
    if (value != FScale) {
        FScale = value;
        FreeBitmap();
        Changed();
    }
}

void TJPEGImage::SetSmoothing(bool value) {
    if (value != FSmoothing) {
        FSmoothing = value;
        FreeBitmap();
        Changed();
    }
}
