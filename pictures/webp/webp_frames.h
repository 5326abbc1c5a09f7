#pragma once
// Every frame of a WebP animation as shown; a still picture is one frame.

#include <cstdint>
#include <functional>
#include <span>

#include "pictures/animation.h"
#include "pictures/rgba_pixels.h"

// No animation has this many frames: a file claiming more is refused before
// any is decoded.
constexpr int64_t WebpFrameLimit = AnimationFrameLimit;

// The number of frames the file holds, 1 for a still picture. Raises
// EInvalidGraphic when the container is damaged or truncated.
int64_t WebpFrameCount(std::span<const uint8_t> file);

// That number and the canvas, from the container alone, as WebpFrameCount.
TAnimationExtent MeasureWebpFrames(std::span<const uint8_t> file);

// Calls onFrame with the whole canvas after each frame, in order, disposal
// and blending applied. The canvas is the same object each time and valid
// only during the call; an exception from onFrame stops the decoding and
// passes through. Raises EInvalidGraphic for damaged or truncated files,
// canvases beyond the pixel limit and animations of WebpFrameLimit frames or
// more.
void DecodeWebpFrames(std::span<const uint8_t> file, const std::function<void(const TRgbaPixels& canvas)>& onFrame);
