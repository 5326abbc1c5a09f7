#pragma once
// The platform bitmap a GIF hands over: its first frame, alone or on the
// logical screen; and the pieces of that screen a caller that shows the
// later frames too draws them with.

#include <memory>

#include "pictures/bitmap.h"
#include "pictures/gif/gif_types.h"

namespace gif {

// The bitmap of frame 0, or null when the file has no frames:
// - a frame that covers the whole screen and is not transparent gives its
//   own 8-bit bitmap;
// - otherwise a device-dependent bitmap of the screen's size: filled with
//   the background colour when the frame is transparent, with the frame
//   drawn at its place, its transparent pixels leaving the fill.
// Raises GIFException "No global or local color table defined" for a frame
// with no colour table, EOutOfMemory "Failed to allocate memory for GIF
// DIB" when a bitmap cannot be had.
std::shared_ptr<TBitmap> MakeFirstFrameBitmap(const TGIFData& data);

// The device-dependent bitmap of the logical screen with frame 0 drawn at its
// place: what MakeFirstFrameBitmap gives for a frame 0 that does not cover
// the screen, made here whatever frame 0 covers. `data` holds a frame; the
// same failures.
std::shared_ptr<TBitmap> MakeScreenBitmap(const TGIFData& data);

// The colour that screen shows where frame 0 leaves it as it was made.
TColor BlankScreenColor(const TGIFData& data);

// Draws a frame of `data` (with its pixels) at its place on the screen, its
// transparent pixels leaving what is there; nothing for a frame without
// pixels. The failures of MakeFirstFrameBitmap.
void DrawOnScreen(TBitmap& screen, const TGIFFrame& frame, const TGIFData& data);

}  // namespace gif
