#include "pictures/webp/webp_frames.h"

#include "base/exception.h"
#include "pictures/webp/webp_decode.h"
#include "pictures/webp/webp_file.h"

int64_t WebpFrameCount(std::span<const uint8_t> file) { return ReadWebpInfo(file).FrameCount; }

TAnimationExtent MeasureWebpFrames(std::span<const uint8_t> file) {
    const TWebpInfo info = ReadWebpInfo(file);
    return {info.FrameCount, info.Width, info.Height};
}

void DecodeWebpFrames(std::span<const uint8_t> file, const std::function<void(const TRgbaPixels& canvas)>& onFrame) {
    const TWebpInfo info = ReadWebpInfo(file);
    if (!info.Animated) {
        onFrame(DecodeWebpStill(file, info));
        return;
    }
    // Tiny frames cost a file little but each costs a pass over the whole
    // canvas, and libwebp finds each frame by walking the list from the
    // first, so a whole pass grows with the square of the count. No real
    // animation comes near this one.
    if (info.FrameCount >= WebpFrameLimit) throw EInvalidGraphic("The WebP animation has too many frames");
    TWebpAnimation animation(file, info);
    while (animation.Next()) onFrame(animation.Canvas());
}
