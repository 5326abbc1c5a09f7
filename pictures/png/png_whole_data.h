#pragma once
// The image data of a PNG file inflated in one go, for a caller that keeps
// no picture: one call of a whole-buffer inflater is about twice as fast as
// zlib's streaming inflate, and the rows can then be unfiltered on one core
// while another widens and reads them. It costs the compressed data and the
// inflated rows side by side, so it is taken only where they fit, and only
// for data the streaming road would inflate to the very same bytes without
// complaint; anything else is left to that road.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/stream.h"

// True when `compressedBytes` of image data inflated to `inflatedBytes` of
// rows take no more memory, together, than a quarter more than the 32-bit
// picture of `pictureBytes` would.
bool WholeInflateFits(uint64_t compressedBytes, uint64_t inflatedBytes, uint64_t pictureBytes);

struct TInflatedData {
    std::unique_ptr<uint8_t[]> Bytes;
    size_t Size = 0;
};

// `stream` stands at the data of the first IDAT chunk, of `length` bytes.
// Reads the run of IDAT chunks that starts there and inflates it into
// exactly `size` bytes, when the run fits (WholeInflateFits against
// `pictureBytes`), every chunk's CRC is right, and the data are one sound
// zlib stream with its checksum that holds exactly `size` bytes. The stream is then left after the run. Otherwise
// returns nothing, the stream wherever it got to.
std::optional<TInflatedData> InflateWholeImageData(TStream& stream, uint32_t length, size_t size,
                                                   uint64_t pictureBytes);
