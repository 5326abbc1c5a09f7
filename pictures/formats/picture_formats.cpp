/*
 * Holds the table of readable formats as a function-local static vector built once, and the
 * lookups that walk it in order: by extension, by leading bytes, for dialog filters and for a
 * header probe. Rows for the formats decoded into RGBA are built by DecodedFormat. Its
 * per-instantiation statics give each row a stateless factory that still knows its names. The TIFF
 * row's factory registers the program's readers with the imaging layer before its first picture is
 * made.
 */
#include "pictures/formats/picture_formats.h"

#include <algorithm>

#include "pictures/bitmap.h"
#include "pictures/bitmap_probe.h"
#include "pictures/avif/avif_reader.h"
#include "pictures/formats/decoded_frames.h"
#include "pictures/formats/decoded_picture.h"
#include "pictures/formats/imaging_readers.h"
#include "pictures/heif/heif_reader.h"
#include "pictures/jxl/jxl_reader.h"
#include "pictures/qoi/qoi_reader.h"
#include "pictures/webp/webp_frames.h"
#include "pictures/webp/webp_reader.h"
#include "pictures/gif/gif_frames.h"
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
    // Registration happens on the first use of the TIFF row, so the imaging layer knows the other
    // readers before any ".tif" file is decoded; later calls do nothing.
    RegisterOurReadersOnce();
    return std::make_unique<TWICImage>();
}

// `Frames`, when given, the library's road of an animation's canvases.
template <TDecodedPicture::TDecode Decode, const TCanvasFrames* Frames = nullptr>
TPictureFormat DecodedFormat(const char* name, const char* className, std::vector<const char*> extensions,
                             std::vector<const char*> mimeTypes, bool (*sniff)(std::span<const uint8_t>),
                             std::optional<TPictureHeader> (*probe)(TStream&), const char* title = nullptr) {
    // One instance per format: its picture class is made by a function
    // without state, which finds the names here.
    static const char* const storedName = name;
    // These statics are set on the first call of each instantiation only, so a second call with
    // the same template arguments but other names would keep the first call's names. The
    // captureless lambdas convert to the plain function pointers that the row and ReadCanvasFrames
    // take.
    static const char* const storedClassName = className;
    static std::unique_ptr<TDecodedPicture> (*const newPicture)() = [] {
        return std::make_unique<TDecodedPicture>(storedClassName, storedName, Decode);
    };
    TPictureFormat format{.Name = name,
                          .Extensions = std::move(extensions),
                          .MimeTypes = std::move(mimeTypes),
                          .Sniff = sniff,
                          .Probe = probe,
                          .Create = [] { return std::unique_ptr<TGraphic>(newPicture()); },
                          .ContentDecides = true,
                          .Title = title};
    // Only instantiations given a frame table get ReadFrames; the rest keep the null default.
    if constexpr (Frames != nullptr)
        format.ReadFrames = [](TStream& stream, const TFrameSink& sink) {
            return ReadCanvasFrames(stream, *Frames, newPicture, sink);
        };
    return format;
}

// A namespace-scope object, so its address is a constant that can be a template argument of
// DecodedFormat.
constexpr TCanvasFrames WebpFrames{MeasureWebpFrames, DecodeWebpFrames};

}  // namespace

const std::vector<TPictureFormat>& PictureFormats() {
    // Built once on the first call. Order matters to both lookups: the five long-standing formats
    // come before the content-decided rows.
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
        {.Name = "GIF",
         .Extensions = {".gif"},
         .MimeTypes = {"image/gif"},
         .Sniff = IsGifSignature,
         .Probe = ProbeGifHeader,
         .Create = Make<TGIFImage>,
         .ReadFrames = ReadGifFrames},
        {"TIFF", {".tif", ".tiff"}, {"image/tiff"}, IsTiffSignature, ProbeTiffHeader, MakeWICImage},
        DecodedFormat<DecodeWebp, &WebpFrames>("WebP", "TWebPImage", {".webp"}, {"image/webp"}, IsWebpSignature,
                                               ProbeWebpHeader),
        DecodedFormat<DecodeAvif>("AVIF", "TAVIFImage", {".avif"}, {"image/avif"}, IsAvifSignature, ProbeAvifHeader),
        DecodedFormat<DecodeHeif>("HEIF", "THEIFImage", {".heic", ".heif"}, {"image/heic", "image/heif"},
                                  IsHeifSignature, ProbeHeifHeader),
        DecodedFormat<DecodeJxl>("JXL", "TJXLImage", {".jxl"}, {"image/jxl"}, IsJxlSignature, ProbeJxlHeader,
                                 "JPEG XL"),
        DecodedFormat<DecodeQoi>("QOI", "TQOIImage", {".qoi"}, {"image/qoi"}, IsQoiSignature, ProbeQoiHeader),
    };
    return formats;
}

// The first match in table order wins. The comparison is exact, so the caller must pass the
// extension lower-cased and with its dot.
const TPictureFormat* FormatForExtension(std::string_view lowerCaseExtension) {
    for (const TPictureFormat& format : PictureFormats())
        for (const char* extension : format.Extensions)
            if (lowerCaseExtension == extension) return &format;
    return nullptr;
}

// The first row whose sniffer accepts the bytes wins, so an earlier row takes precedence where two
// sniffers would both match.
const TPictureFormat* FormatForContent(std::span<const uint8_t> head) {
    for (const TPictureFormat& format : PictureFormats())
        if (format.Sniff(head)) return &format;
    return nullptr;
}

std::vector<std::string> PictureFileFilters() {
    std::string all;
    // Slot 0 is kept for the combined filter, which is filled in once all patterns are known.
    std::vector<std::string> filters(1);
    for (const TPictureFormat& format : PictureFormats()) {
        std::string patterns;
        for (const char* extension : format.Extensions)
            patterns += std::string(patterns.empty() ? "*" : " *") + extension;
        all += (all.empty() ? "" : " ") + patterns;
        filters.push_back(std::string(format.Title ? format.Title : format.Name) + " (" + patterns + ")");
    }
    filters.front() = "Pictures (" + all + ")";
    filters.push_back("All files (*)");
    return filters;
}

std::optional<TPictureHeader> ProbePictureHeader(const std::string& fileName) {
    try {
        TFileStream stream(fileName, TFileStream::Mode::OpenRead);
        uint8_t head[SniffBytes];
        // A file shorter than SniffBytes passes only the bytes actually read.
        const size_t got = ReadUpTo(stream, head, sizeof head);
        const TPictureFormat* format = FormatForContent(std::span<const uint8_t>(head, got));
        if (!format) return std::nullopt;
        // The probe reads from the stream's position, so the stream is rewound after sniffing.
        stream.SetPosition(0);
        const std::optional<TPictureHeader> header = format->Probe(stream);
        if (!header || header->Width <= 0 || header->Height <= 0) return std::nullopt;
        return header;
    } catch (const Exception&) {
        return std::nullopt;
    }
}
