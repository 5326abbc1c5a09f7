#pragma once
// The AVIF reader: AV1-coded pictures in the boxes of an ISO base media
// file, decoded by libavif.

#include <cstdint>
#include <optional>
#include <span>

#include "base/stream.h"
#include "pictures/direct_decoder.h"
#include "pictures/rgba_pixels.h"

// True when `head` (the file's first bytes: up to 16, fewer only when the
// file is shorter) starts an AVIF file: an 'ftyp' box of the AV1 brands, or
// of the generic image brands listing an AV1 brand among the bytes given.
bool IsAvifSignature(std::span<const uint8_t> head);

// The primary picture's stored width and height from the boxes, read from
// the stream's position on; nullopt when it is not an AVIF file or its boxes
// are unreadable. Nothing is decoded.
std::optional<TPictureHeader> ProbeAvifHeader(TStream& stream);

// The primary picture, or the first frame of a sequence, as libavif's 8-bit
// output gives it: deeper samples reduced by libavif, colour profile not
// applied, rows as stored with Orientation telling the 'irot' and 'imir'
// boxes. Raises EInvalidGraphic on a damaged, truncated or oversized file.
TRgbaPixels DecodeAvif(std::span<const uint8_t> file);
