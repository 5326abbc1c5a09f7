#pragma once
// The shortcut of opaque true-colour PNG pictures (colour type 2, no
// transparent colour anywhere in the file) to 32-bit pixels: 8-bit rows are
// decoded straight into the caller's pixels, 16-bit pictures widened from
// the decoder's plane without a platform bitmap between.

#include <memory>
#include <optional>
#include <span>

#include "base/stream.h"
#include "pictures/direct_decoder.h"

// True when the bytes start with the PNG signature.
bool IsPngSignature(std::span<const uint8_t> head);

// Width and height of the header chunk; nothing when the file does not start
// with a PNG signature and header.
std::optional<TPictureHeader> ProbePngHeader(TStream& stream);

// Reads the chunks' names and the header (not their data) from the stream's
// position, and puts the position back. Declines (null) for every picture
// but an opaque true-colour one whose chunks are all present and whose
// planes stay within the pixel limit: the usual road then reads it, with its
// own messages. `stream` must outlive the decoder.
std::unique_ptr<TDirectDecoder> OpenPngDirect(TStream& stream);
