#pragma once
// The orientation of a TIFF picture, told for the pixels as our decoder
// delivers them rather than as the file stores them.

#include <tiffio.h>

namespace imaging {

// The orientation tag (274) of the current directory: 1 to 8, 1 when it is
// absent or libtiff refused its value.
int TiffOrientationTag(TIFF* tiff);

// What remains to be done, as an orientation, to show pixels that libtiff's
// RGBA reader delivered as top-left rows for a picture tagged `tag`.
int OrientationAfterRgbaReader(int tag);

}  // namespace imaging
