#pragma once
// The orientation tag of a photo's EXIF block, for the readers of formats
// that carry the block as it is (no knowledge of any picture format here).

#include <cstdint>
#include <span>

// The 1 to 8 of tag 0x0112 in the first image directory of `exif`: a TIFF
// structure ("II*\0" or "MM\0*"), bare or after "Exif\0\0". 1 when the tag
// is absent, out of range, or anything it depends on lies outside the block.
int ExifOrientation(std::span<const uint8_t> exif);
