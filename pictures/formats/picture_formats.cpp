#include "pictures/formats/picture_formats.h"

#include <algorithm>

#include "pictures/bitmap.h"
#include "pictures/bitmap_probe.h"
#include "pictures/formats/imaging_readers.h"
#include "pictures/gif/gif_image.h"
#include "pictures/gif/gif_probe.h"
#include "pictures/jpeg/jpeg_image.h"
#include "pictures/jpeg/jpeg_probe.h"
#include "pictures/png/png_direct.h"
#include "pictures/png/png_image.h"
#include "pictures/tiff/tiff_probe.h"
#include "pictures/tiff/wic_image.h"

namespace {

template <class TPictureClass>
std::unique_ptr<TGraphic> Make() {
    return std::make_unique<TPictureClass>();
}

// A ".tif" file may hold any format the imaging layer knows by its data.
std::unique_ptr<TGraphic> MakeWICImage() {
    RegisterOurReadersOnce();
    return std::make_unique<TWICImage>();
}

}  // namespace

const std::vector<TPictureFormat>& PictureFormats() {
    static const std::vector<TPictureFormat> formats = {
        {"JPEG",
         {".jpg", ".jpeg"},
         {"image/jpeg"},
         IsJpegSignature,
         ProbeJpegHeader,
         Make<TJPEGImage>,
         OpenJpegDirect,
         ReduceJpegForDisplay},
        {"PNG", {".png"}, {"image/png"}, IsPngSignature, ProbePngHeader, Make<TPngImage>, OpenPngDirect},
        {"BMP",
         {".bmp"},
         {"image/bmp", "image/x-bmp", "image/x-ms-bmp"},
         IsBmpSignature,
         ProbeBmpHeader,
         Make<TBitmap>},
        {"GIF", {".gif"}, {"image/gif"}, IsGifSignature, ProbeGifHeader, Make<TGIFImage>},
        {"TIFF", {".tif", ".tiff"}, {"image/tiff"}, IsTiffSignature, ProbeTiffHeader, MakeWICImage},
    };
    return formats;
}

const TPictureFormat* FormatForExtension(std::string_view lowerCaseExtension) {
    for (const TPictureFormat& format : PictureFormats())
        for (const char* extension : format.Extensions)
            if (lowerCaseExtension == extension) return &format;
    return nullptr;
}

const TPictureFormat* FormatForContent(std::span<const uint8_t> head) {
    for (const TPictureFormat& format : PictureFormats())
        if (format.Sniff(head)) return &format;
    return nullptr;
}

std::optional<TPictureHeader> ProbePictureHeader(const std::string& fileName) {
    try {
        TFileStream stream(fileName, TFileStream::Mode::OpenRead);
        uint8_t head[SniffBytes];
        const size_t got = ReadUpTo(stream, head, sizeof head);
        const TPictureFormat* format = FormatForContent(std::span<const uint8_t>(head, got));
        if (!format) return std::nullopt;
        stream.SetPosition(0);
        const std::optional<TPictureHeader> header = format->Probe(stream);
        if (!header || header->Width <= 0 || header->Height <= 0) return std::nullopt;
        return header;
    } catch (const Exception&) {
        return std::nullopt;
    }
}
