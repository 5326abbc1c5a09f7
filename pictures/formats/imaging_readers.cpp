#include "pictures/formats/imaging_readers.h"

#include <mutex>
#include <new>

#include "base/stream.h"
#include "pictures/bitmap.h"
#include "pictures/formats/picture_formats.h"
#include "pictures/tiff/imaging.h"

namespace {

using imaging::ContainerFormat;
using imaging::EImagingError;

// The bitmap's pixels as the component's frame: blue, green, red and
// straight alpha, top row first. Pictures without alpha are opaque except
// where a transparent colour cuts them out.
imaging::Frame FrameOf(TBitmap& bitmap) {
    const bool hasAlpha = bitmap.PixelFormat() == pf32bit && bitmap.AlphaFormat() != afIgnored;
    if (hasAlpha) bitmap.SetAlphaFormat(afIgnored);  // un-premultiplies
    imaging::Frame frame{bitmap.Width(), bitmap.Height(), {}};
    frame.Pixels.resize(size_t(frame.Width) * size_t(frame.Height) * 4);
    gdi::BitmapInfo info;
    info.Header.biWidth = frame.Width;
    info.Header.biHeight = -frame.Height;
    info.Header.biBitCount = 32;
    if (gdi::GetDIBits(bitmap.Handle(), 0, frame.Height, frame.Pixels.data(), info) != frame.Height)
        throw EImagingError(imaging::WINCODEC_ERR_BADIMAGE);
    if (hasAlpha) return frame;
    const bool keyed = bitmap.Transparent();
    const TColor key = bitmap.TransparentColor() & 0xFFFFFF;
    for (size_t i = 0; i < frame.Pixels.size(); i += 4) {
        uint8_t* pixel = &frame.Pixels[i];
        const TColor color = pixel[2] | pixel[1] << 8 | pixel[0] << 16;
        pixel[3] = keyed && color == key ? 0 : 255;
    }
    return frame;
}

// One frame, decoded by a picture class when the decoder opens, so that a
// file the reader refuses is refused there as the component does.
class TReaderDecoder : public imaging::Decoder {
public:
    TReaderDecoder(std::span<const uint8_t> bytes, const TPictureFormat& row, ContainerFormat format)
        : FFormat(format) {
        try {
            TMemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
            const std::unique_ptr<TGraphic> picture = row.Create();
            picture->LoadFromStream(stream);
            if (picture->Width() <= 0 || picture->Height() <= 0) throw EImagingError(imaging::WINCODEC_ERR_BADIMAGE);
            TBitmap bitmap;
            bitmap.Assign(picture.get());
            FFrame = FrameOf(bitmap);
            FFrame.Orientation = picture->Orientation();
        } catch (const EImagingError&) {
            throw;
        } catch (const std::bad_alloc&) {
            throw EImagingError(imaging::E_OUTOFMEMORY);
        } catch (const EOutOfMemory&) {
            throw EImagingError(imaging::E_OUTOFMEMORY);
        } catch (const Exception&) {
            throw EImagingError(imaging::WINCODEC_ERR_BADIMAGE);
        }
    }
    ContainerFormat Container() const override { return FFormat; }
    int FrameCount() const override { return 1; }
    imaging::Frame DecodeFrame(int index) override {
        if (index != 0) throw EImagingError(imaging::WINCODEC_ERR_FRAMEMISSING);
        return FFrame;
    }

private:
    ContainerFormat FFormat;
    imaging::Frame FFrame;
};

// The container the imaging layer reports for a row's data.
ContainerFormat ContainerOf(const TPictureFormat& row) {
    const std::string name = row.Name;
    if (name == "PNG") return ContainerFormat::Png;
    if (name == "JPEG") return ContainerFormat::Jpeg;
    if (name == "GIF") return ContainerFormat::Gif;
    if (name == "BMP") return ContainerFormat::Bmp;
    return ContainerFormat::Other;
}

}  // namespace

void RegisterOurReaders(imaging::ImagingFactory& factory) {
    for (const TPictureFormat& row : PictureFormats()) {
        // The layer's own format: its reader is the one behind TWICImage.
        if (std::string_view(row.Name) == "TIFF") continue;
        // The layer knows the formats the program always read, no newer one.
        if (row.ContentDecides) continue;
        const ContainerFormat format = ContainerOf(row);
        factory.RegisterDecoder(
            format,
            [&row, format](std::span<const uint8_t> bytes) -> std::unique_ptr<imaging::Decoder> {
                return std::make_unique<TReaderDecoder>(bytes, row, format);
            },
            row.Sniff);
    }
}

void RegisterOurReadersOnce() {
    static std::once_flag registered;
    std::call_once(registered, [] { RegisterOurReaders(*imaging::SharedImagingFactory()); });
}
