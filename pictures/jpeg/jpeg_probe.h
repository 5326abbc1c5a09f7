#pragma once
// What a JPEG file's markers say before it is decoded, and its shortcut to
// 32-bit pixels for colour and CMYK pictures.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "base/stream.h"
#include "pictures/direct_decoder.h"
#include "pictures/graphic.h"

// True when the bytes start with a start-of-image marker and another marker.
bool IsJpegSignature(std::span<const uint8_t> head);

// The first frame's size, walking the markers from the stream's position.
std::optional<TPictureHeader> ProbeJpegHeader(TStream& stream);

// Declines (null, the stream's position put back) for grey pictures and for
// any file whose header the reader refuses: the usual road then reads it.
std::unique_ptr<TDirectDecoder> OpenJpegDirect(TStream& stream);

// The largest reduction (0 to 3: 1/1 to 1/8) whose decoded size still covers
// fittedWidth × fittedHeight; the reader rounds a reduced side up.
int JpegScaleShiftFor(int width, int height, int fittedWidth, int fittedHeight);
// A TJPEGImage is set to decode at that reduction, the fast way; any other
// picture is left as it is.
void ReduceJpegForDisplay(TGraphic& picture, int fittedWidth, int fittedHeight);
