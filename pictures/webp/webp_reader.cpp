/*
 * Decodes a WebP file: still pictures go straight to the still decoder, while animations advance
 * one frame and give back their canvas.
 */
#include "pictures/webp/webp_reader.h"

#include "pictures/webp/webp_decode.h"
#include "pictures/webp/webp_file.h"

TRgbaPixels DecodeWebp(std::span<const uint8_t> file) {
    const TWebpInfo info = ReadWebpInfo(file);
    if (!info.Animated) return DecodeWebpStill(file, info);
    TWebpAnimation animation(file, info);
    // An animation whose first frame cannot be produced counts as damaged.
    if (!animation.Next()) RaiseDamagedWebp();
    return std::move(animation.Canvas());
}
