#include "pictures/tiff/tiff_orientation.h"

#include <cstdint>

namespace imaging {

int TiffOrientationTag(TIFF* tiff) {
    uint16_t tag = ORIENTATION_TOPLEFT;
    if (TIFFGetField(tiff, TIFFTAG_ORIENTATION, &tag) != 1) return 1;
    return tag >= ORIENTATION_TOPLEFT && tag <= ORIENTATION_LEFTBOT ? tag : 1;
}

int OrientationAfterRgbaReader(int tag) {
    // Asked for top-left rows, the reader mirrors the columns of 2 and 6,
    // the rows of 4 and 8, both of 3 and 7, and never transposes. So 1 to 4
    // come out as they are to be shown; 5 and 7 (7 being 5 turned half a
    // turn) come out still to be transposed; 6 and 8 come out still to be
    // transversed (a quarter turn after a mirroring).
    constexpr int Remaining[] = {1, 1, 1, 1, 1, 5, 7, 5, 7};
    return tag >= 1 && tag <= 8 ? Remaining[tag] : 1;
}

}  // namespace imaging
