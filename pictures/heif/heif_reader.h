#pragma once
// The HEIF reader: HEVC-coded pictures in the boxes of an ISO base media
// file (.heic, .heif), decoded by libheif.

#include <cstdint>
#include <optional>
#include <span>

#include "base/stream.h"
#include "pictures/direct_decoder.h"
#include "pictures/rgba_pixels.h"

// True when `head` (the file's first bytes: up to 16, fewer only when the
// file is shorter) starts a HEIF file: an 'ftyp' box of the HEVC brands, or
// of the generic image brands unless an AV1 brand is among the compatible
// brands in the bytes given (those are AVIF files).
bool IsHeifSignature(std::span<const uint8_t> head);

// The primary picture's stored width and height from the boxes, read from
// the stream's position on; nullopt when it is not a HEIF file or its boxes
// are unreadable. Nothing is decoded.
std::optional<TPictureHeader> ProbeHeifHeader(TStream& stream);

// The primary picture as libheif's 8-bit RGBA output gives it: deeper
// samples reduced by libheif, colour profile not applied, rows as stored
// (rotation, mirroring and cropping not applied; libheif tells none of
// them, so Orientation stays 1). Raises EInvalidGraphic on a damaged,
// truncated or oversized file.
TRgbaPixels DecodeHeif(std::span<const uint8_t> file);
