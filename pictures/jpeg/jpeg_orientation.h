#pragma once
// A JPEG photo's orientation tag, read from the EXIF block of its APP1
// segment without decoding anything.

#include <cstdint>
#include <span>

// The 1 to 8 of the orientation tag in the first APP1 segment that holds an
// EXIF block ("Exif\0\0"), among the segments before the scan. 1 when there
// is none, when it holds no valid tag, or when the markers on the way are
// broken: a missing marker, a length shorter than itself or running past the
// end of `file`.
int JpegOrientation(std::span<const uint8_t> file);
