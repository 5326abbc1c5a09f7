#pragma once
// JPEG XL files, bare codestreams and ISO BMFF containers alike, decoded by
// libjxl.

#include <cstdint>
#include <optional>
#include <span>

#include "base/stream.h"
#include "pictures/direct_decoder.h"
#include "pictures/rgba_pixels.h"

// True when `head` (the file's first bytes: up to 16, fewer only when the
// file is shorter) starts a codestream (FF 0A) or a container (its whole
// 12-byte signature box).
bool IsJxlSignature(std::span<const uint8_t> head);

// Width and height as stored (before orientation), from the header read at
// the stream's position; nullopt when it is not a JPEG XL file or its header
// cannot be read. Decodes no pixels.
std::optional<TPictureHeader> ProbeJxlHeader(TStream& stream);

// The whole file, its bytes in memory, as libjxl's 8-bit RGBA output gives
// it: higher bit depths rounded to 8 bits, no colour profile applied, rows as
// stored with Orientation telling how to show them, alpha not premultiplied.
// An animation gives its first frame as shown. Raises EInvalidGraphic on a
// damaged, truncated or oversized file.
TRgbaPixels DecodeJxl(std::span<const uint8_t> file);
