#pragma once
// libwebp's two decoders behind the reader: the still-picture decoder, and
// the animation decoder that composes each frame onto the canvas.

#include <cstdint>
#include <memory>
#include <span>

#include "pictures/rgba_pixels.h"
#include "pictures/webp/webp_file.h"

// A still picture described by `info`, decoded straight into its pixels.
TRgbaPixels DecodeWebpStill(std::span<const uint8_t> file, const TWebpInfo& info);

// An animation's canvas, one frame further at each Next(). `file` must
// outlive it.
class TWebpAnimation {
public:
    // Allocates the canvas (CheckRgbaSize first) and opens the decoder.
    TWebpAnimation(std::span<const uint8_t> file, const TWebpInfo& info);
    ~TWebpAnimation();
    TWebpAnimation(const TWebpAnimation&) = delete;
    TWebpAnimation& operator=(const TWebpAnimation&) = delete;

    // Composes the next frame; false after the last. Raises EInvalidGraphic
    // when a frame cannot be decoded.
    bool Next();
    TRgbaPixels& Canvas() { return FCanvas; }

private:
    struct TDecoder;
    std::unique_ptr<TDecoder> FDecoder;
    TRgbaPixels FCanvas;
};
