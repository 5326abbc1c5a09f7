/*
 * Reads AVIF files through libavif. The signature test defers to the ISO base media brand check.
 * The probe parses the boxes through a stream-backed io and gives the primary picture's size, or
 * nothing on any failure. The decode parses from memory, checks the size, decodes the first image,
 * converts it to RGBA and records its orientation.
 */
#include "pictures/avif/avif_reader.h"

#include "pictures/avif/avif_decoder.h"
#include "pictures/avif/avif_orientation.h"
#include "pictures/avif/avif_rgba.h"
#include "pictures/avif/avif_stream_io.h"
#include "pictures/isobmff/isobmff_brands.h"

bool IsAvifSignature(std::span<const uint8_t> head) { return IsobmffPictureKind(head) == TIsobmffPicture::Avif; }

std::optional<TPictureHeader> ProbeAvifHeader(TStream& stream) {
    TAvifStreamIo io(stream);
    // Declared after the io so that it is destroyed first, as TAvifStreamIo requires of its
    // stream's reader.
    const TAvifDecoder decoder = CreateAvifDecoder();
    avifDecoderSetIO(decoder.get(), io.Io());
    // Unlike the decode, a failed parse gives nullopt here instead of raising.
    if (avifDecoderParse(decoder.get()) != AVIF_RESULT_OK) return std::nullopt;
    return TPictureHeader{decoder->image->width, decoder->image->height};
}

TRgbaPixels DecodeAvif(std::span<const uint8_t> file) {
    const TAvifDecoder decoder = CreateAvifDecoder();
    CheckAvifResult(avifDecoderSetIOMemory(decoder.get(), file.data(), file.size()));
    CheckAvifResult(avifDecoderParse(decoder.get()));
    // The boxes' size, before the AV1 decoder allocates its planes.
    CheckRgbaSize(AvifFormatName, decoder->image->width, decoder->image->height);
    CheckAvifResult(avifDecoderNextImage(decoder.get()));
    const avifImage& image = *decoder->image;
    TRgbaPixels pixels = MakeRgbaPixels(AvifFormatName, image.width, image.height, image.alphaPlane != nullptr);
    ConvertAvifToRgba(image, pixels);
    pixels.Orientation = AvifOrientation(image);
    return pixels;
}
