#pragma once
// Every frame of an animation in a format whose library composes each frame
// onto a canvas of 8-bit RGBA: each canvas goes the road of the format's
// still pictures (decoded_picture.h) to a platform bitmap.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "base/stream.h"
#include "pictures/animation.h"
#include "pictures/formats/decoded_picture.h"
#include "pictures/rgba_pixels.h"

struct TCanvasFrames {
    // The frames and the canvas from the container alone; raises
    // EInvalidGraphic for a file it cannot read.
    TAnimationExtent (*Measure)(std::span<const uint8_t> file);
    // Each canvas in order, as shown; see DecodeWebpFrames.
    void (*Decode)(std::span<const uint8_t> file, const std::function<void(const TRgbaPixels& canvas)>& onCanvas);
};

// Reads the file at the stream's position whole, measures it and hands each
// frame to the sink as a new picture of `newPicture` holding the canvas
// would hand itself to a bitmap. False, with nothing handed over and the
// stream anywhere, for a file of one frame or one the library cannot
// measure: the picture's own road reads it and says what is wrong.
bool ReadCanvasFrames(TStream& stream, const TCanvasFrames& frames, std::unique_ptr<TDecodedPicture> (*newPicture)(),
                      const TFrameSink& sink);
