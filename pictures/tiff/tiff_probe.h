#pragma once
// What a TIFF file's first directory says before it is decoded.

#include <optional>
#include <span>

#include "base/stream.h"
#include "pictures/direct_decoder.h"

// Classic TIFF and BigTIFF, either byte order.
bool IsTiffSignature(std::span<const uint8_t> head);
// The first directory's ImageWidth and ImageLength (classic TIFF only).
std::optional<TPictureHeader> ProbeTiffHeader(TStream& stream);
