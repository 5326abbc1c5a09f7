#pragma once
// A libavif decoder that holds to our limits, and its failures as ours.

#include <avif/avif.h>

#include <memory>

inline constexpr char AvifFormatName[] = "AVIF";

struct TAvifDecoderDeleter {
    void operator()(avifDecoder* decoder) const noexcept { avifDecoderDestroy(decoder); }
};
using TAvifDecoder = std::unique_ptr<avifDecoder, TAvifDecoderDeleter>;

// A decoder limited to the pixel limit and to libavif's default largest
// side, on one thread, reading no Exif or XMP metadata.
TAvifDecoder CreateAvifDecoder();

// Raises EInvalidGraphic for any result but AVIF_RESULT_OK.
void CheckAvifResult(avifResult result);
