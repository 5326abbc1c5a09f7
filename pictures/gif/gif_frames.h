#pragma once
// Every frame of an animated GIF as a viewer shows it: the format table's
// road of frames for GIF.

#include "base/stream.h"
#include "pictures/animation.h"

// Reads the GIF file at the stream's position. Frame 0 goes to the sink as
// the GIF picture class hands it to a bitmap; each later frame holding an
// image, as the logical screen then shows it (gif_screen.h). The frames are
// counted and the screen measured before any is decoded; each is decoded
// when its turn comes and let go of after it. False, with nothing handed
// over and the stream anywhere, for a file of at most one image, or one
// whose blocks cannot be read: the picture class's own road reads it and
// says what is wrong. Raises what that road raises otherwise, and what
// CheckAnimationExtent raises.
bool ReadGifFrames(TStream& stream, const TFrameSink& sink);
