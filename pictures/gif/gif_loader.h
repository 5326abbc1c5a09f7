#pragma once
// Reading a whole GIF file into its parts.

#include <functional>

#include "base/stream.h"
#include "pictures/animation.h"
#include "pictures/gif/gif_types.h"

namespace gif {

// Reads a GIF file from the stream's position. On success the stream stands
// after what was read; on failure it is put back where it was and the
// exception (GIFException, EAbstractError or EOutOfMemory) passes on.
// Only the first frame keeps its pixels.
TGIFData LoadGIF(TStream& stream);

// Reads the file from the stream's position as LoadGIF does, every frame with
// its pixels: each frame LoadGIF keeps goes to onFrame as soon as it is read,
// in the same order, and is let go of after the call. onFrame returns false
// to stop reading. Raises what LoadGIF raises for the part read; the stream
// is left anywhere.
void ReadEveryGIFFrame(TStream& stream, const std::function<bool(TGIFFrame& frame)>& onFrame);

// The frames holding an image and the screen grown to fit them, from the
// file's blocks alone: no image data are decoded, so a frame whose data
// LoadGIF would find cut short counts as whole. Raises what LoadGIF raises
// for the blocks themselves; the stream is left anywhere.
TAnimationExtent MeasureGIF(TStream& stream);

}  // namespace gif
