#pragma once
// What a GIF file's header says before it is decoded.

#include <optional>
#include <span>

#include "base/stream.h"
#include "pictures/direct_decoder.h"

// "GIF87a" or "GIF89a".
bool IsGifSignature(std::span<const uint8_t> head);
// The logical screen's size.
std::optional<TPictureHeader> ProbeGifHeader(TStream& stream);
