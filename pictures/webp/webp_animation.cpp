/*
 * Drives libwebp's animation decoder. The constructor allocates the RGBA canvas from the info
 * already read, opens the decoder in RGBA mode on the file's bytes, and insists on the same canvas
 * size. Each Next() has libwebp compose one more frame, and copies it into FCanvas.
 */
#include <webp/demux.h>

#include <algorithm>

#include "pictures/webp/webp_decode.h"

struct TWebpAnimation::TDecoder {
    struct TDeleter {
        void operator()(WebPAnimDecoder* decoder) const noexcept { WebPAnimDecoderDelete(decoder); }
    };
    WebPData Data;
    std::unique_ptr<WebPAnimDecoder, TDeleter> Handle;
};

TWebpAnimation::TWebpAnimation(std::span<const uint8_t> file, const TWebpInfo& info)
    : FDecoder(std::make_unique<TDecoder>()),
      FCanvas(MakeRgbaPixels(WebpFormatName, info.Width, info.Height, info.HasAlpha)) {
    FCanvas.Orientation = info.Orientation;
    // The options are set to libwebp's defaults first, then RGBA output and single-threaded
    // decoding are chosen.
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) RaiseDamagedWebp();
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    FDecoder->Data = {file.data(), file.size()};
    FDecoder->Handle.reset(WebPAnimDecoderNew(&FDecoder->Data, &options));
    if (!FDecoder->Handle) RaiseDamagedWebp();
    // The canvas is copied out whole: it must be the size allocated for it.
    WebPAnimInfo animation;
    if (!WebPAnimDecoderGetInfo(FDecoder->Handle.get(), &animation) || animation.canvas_width != info.Width ||
        animation.canvas_height != info.Height)
        RaiseDamagedWebp();
}

// Defined where TDecoder is complete, so the unique_ptr can delete it, and TDeleter then frees the
// libwebp decoder.
TWebpAnimation::~TWebpAnimation() = default;

bool TWebpAnimation::Next() {
    if (!WebPAnimDecoderHasMoreFrames(FDecoder->Handle.get())) return false;
    uint8_t* shown = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(FDecoder->Handle.get(), &shown, &timestamp)) RaiseDamagedWebp();
    // Copies Width × Height × 4 bytes; a 100 × 50 canvas gives 20,000, which the constructor's
    // size check keeps equal to libwebp's canvas.
    std::copy_n(shown, FCanvas.Rgba.size(), FCanvas.Rgba.begin());
    return true;
}
