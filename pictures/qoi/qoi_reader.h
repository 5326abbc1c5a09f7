#pragma once
// QOI files: a 14-byte header, a stream of pixel operations and an end
// marker, decoded here without a library.

#include <cstdint>
#include <optional>
#include <span>

#include "base/stream.h"
#include "pictures/direct_decoder.h"
#include "pictures/rgba_pixels.h"

// True when `head` (the file's first bytes: up to 16, fewer only when the
// file is shorter) starts with the "qoif" magic.
bool IsQoiSignature(std::span<const uint8_t> head);

// Width and height from the header at the stream's position; nullopt when
// the header is missing, short, or has a channel count or colour space no
// QOI file has.
std::optional<TPictureHeader> ProbeQoiHeader(TStream& stream);

// The whole file, its bytes in memory, as 8-bit RGBA; HasAlpha when the
// header says 4 channels. Raises EInvalidGraphic on a damaged, truncated or
// oversized file.
TRgbaPixels DecodeQoi(std::span<const uint8_t> file);
