#pragma once
// The WebP reader: still pictures (lossy, lossless, either with alpha) and
// the first frame of animations, as libwebp's 8-bit RGBA output gives them.

#include <cstdint>
#include <optional>
#include <span>

#include "base/stream.h"
#include "pictures/direct_decoder.h"
#include "pictures/rgba_pixels.h"

// True when `head` (up to the file's first 16 bytes) starts a RIFF WebP
// container whose first chunk is an image or extended-header chunk.
bool IsWebpSignature(std::span<const uint8_t> head);

// The picture's (for an animation, the canvas's) size from the first chunk
// at the stream's position; nullopt when that is no WebP header.
std::optional<TPictureHeader> ProbeWebpHeader(TStream& stream);

// The whole file decoded, not premultiplied, rows as stored, with the EXIF
// orientation; an animation gives its first frame as shown. Raises
// EInvalidGraphic for damaged, truncated or oversized files.
TRgbaPixels DecodeWebp(std::span<const uint8_t> file);
