#pragma once
// The road of a picture without its dialog: the picture class chosen by the
// file name's extension, the file decoded, handed to the platform bitmap and
// drawn onto the 32-bit bitmap. The window shows the result and counts its
// colours; the palette tool prints the count.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/core/phases.h"
#include "pictures/bitmap.h"
#include "pictures/direct_decoder.h"
#include "pictures/graphic.h"
#include "pixels/bitmap32.h"

inline constexpr const char* UnsupportedFormatMessage = "Error: Unsupported format";
// Shown (not raised) when the decoded picture has no pixels.
inline constexpr const char* EmptyPictureMessage = "Error: Empty or unrecognized image";

// The text from the last "." to the end, with "A".."Z" lower-cased; empty
// when a folder separator ("/", "\" or ":") follows that ".".
std::string LowerCaseExtension(const std::string& fileName);

// A new, empty picture of the class for a lower-cased extension of the
// format table. Raises Exception UnsupportedFormatMessage for any other.
std::unique_ptr<TGraphic> NewPictureForExtension(const std::string& lowerCaseExtension);

struct TPictureFormat;
// The format-table row for a file (pictures/formats): the row of its
// extension for the formats the program always read; for any other name,
// the row whose data the file starts with, among every format. Raises
// Exception UnsupportedFormatMessage when none is found.
const TPictureFormat& PictureFormatOf(const std::string& fileName);

enum class TLoadOutcome { Loaded, EmptyPicture };

// Decodes the file into decodedBitmap and then bmp32 (draw mode dmBlend).
// EmptyPicture: the picture has a width or height of 0 and nothing changed
// (the caller shows EmptyPictureMessage). Failures are exceptions: the
// extension's, the file's ("Cannot open file ..."), the reader's; one raised
// before the conversions leaves both bitmaps as they were. A picture that
// loads tells `orientation`, when given, how it is to be shown
// (TGraphic::Orientation); the bitmaps keep its stored order.
TLoadOutcome LoadSourcePicture(const std::string& fileName, TBitmap& decodedBitmap, TBitmap32& bmp32,
                               const TPhaseObserver& onPhase = {}, int* orientation = nullptr);

// Receives a picture's final pixels, whole rows in row order, each once:
// `count` pixels from `pixels`.
using TRowsReader = TPixelRowsReader;

// The same road for a caller that keeps only bmp32: a format whose reader
// can write the final pixels itself (its direct decoder) writes them
// straight into bmp32, with neither the decoded bitmap nor a copy of the
// pixels on the way. The pixels, the
// outcome and every failure's message are those of LoadSourcePicture; a
// failure may leave bmp32 changed. When the picture loads, readRows (if
// given) has read every pixel of bmp32 before the return: on the thread
// budget's spare thread while a direct decoder works, so that reading costs
// no time of its own, otherwise afterwards on this thread; never two calls
// at once. What it raises is raised here.
TLoadOutcome LoadSourcePixels(const std::string& fileName, TBitmap32& bmp32, const TPhaseObserver& onPhase = {},
                              const TRowsReader& readRows = {});

// The same road for a caller that keeps no pixels at all, only what
// readRows makes of them: a direct decoder that can hand its rows over
// without a buffer of the whole picture does so, perhaps calling readRows
// on another thread (never two calls at once); otherwise as
// LoadSourcePixels into a bitmap of its own, gone by the return. `size`
// gets the picture's width and height when it loads.
TLoadOutcome ReadSourcePixels(const std::string& fileName, const TRowsReader& readRows, TPictureHeader& size,
                              const TPhaseObserver& onPhase = {});

// Which frames of an animation make its palette: the first as shown, or
// every frame as shown.
enum class TFrameChoice { First, All };

// The same road for every frame of an animation, in a format whose row of
// the format table reads frames: each frame's 32-bit pixels are made from
// its platform bitmap as LoadSourcePixels makes a picture's, and readRows
// reads them, frame after frame (never two calls at once). `size` gets the
// canvas, the size of the picture the other roads make of the file, and
// `frames` how many frames, both before readRows is first called. Any other
// picture, and an animation of a single frame, goes as ReadSourcePixels
// goes, `frames` then 1. An animation beyond the bounds of
// CheckAnimationExtent is refused before any frame is decoded: its frames
// never hold more pixels in all than a colour table counts.
TLoadOutcome ReadSourceFrames(const std::string& fileName, const TRowsReader& readRows, TPictureHeader& size,
                              int64_t& frames, const TPhaseObserver& onPhase = {});
