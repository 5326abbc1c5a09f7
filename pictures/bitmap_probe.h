#pragma once
// What a BMP file's headers say before it is decoded.

#include <optional>
#include <span>

#include "base/stream.h"
#include "pictures/direct_decoder.h"

// "BM".
bool IsBmpSignature(std::span<const uint8_t> head);
// The size the information header gives (a top-down picture's height made
// positive); nothing for an information header of no known size.
std::optional<TPictureHeader> ProbeBmpHeader(TStream& stream);
