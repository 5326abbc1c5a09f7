#pragma once
// Every frame of an animation as a viewer shows it, for a caller that wants
// more than the first: how large the animation is before any frame is
// decoded, the bounds every reader of frames keeps, and where the frames go.

#include <cstdint>
#include <functional>

#include "pictures/bitmap.h"

struct TAnimationExtent {
    int64_t Frames = 0;  // the frames handed over
    // The canvas every frame is shown on: the size of the picture the
    // format's picture class makes of the file.
    int64_t Width = 0;
    int64_t Height = 0;
};

// No real animation comes near this many frames, and each costs a pass over
// the whole canvas however small its own data: a file of as many is refused
// before any frame is decoded.
inline constexpr int64_t AnimationFrameLimit = 100'000;

// Nor does one whose frames hold more pixels in all than this: their work
// is bounded, and so is the count of a colour's pixels (32 bits).
inline constexpr int64_t AnimationPixelLimit = UINT32_MAX;

// Raises EInvalidGraphic when the frames reach AnimationFrameLimit, when a
// canvas of that size is beyond the pixel limit, or when the frames hold
// more than AnimationPixelLimit pixels in all.
void CheckAnimationExtent(const TAnimationExtent& extent);

struct TFrameSink {
    // The extent, once checked, before any frame is decoded; it may raise to
    // refuse the animation.
    std::function<void(const TAnimationExtent& extent)> Begin;
    // Each frame in order, as the platform bitmap the picture class would
    // hand over were it the first: canvas-sized, valid for the call only.
    std::function<void(const TBitmap& frame)> Frame;
};
