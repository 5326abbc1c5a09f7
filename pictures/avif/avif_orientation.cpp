#include "pictures/avif/avif_orientation.h"

namespace {

// By mirroring (none, top and bottom exchanged, left and right exchanged)
// and by quarter turns anti-clockwise. A quarter turn anti-clockwise is the
// tag's 8, three are its 6; a turn and a mirroring about either axis
// transpose (5) or transverse (7) the picture.
constexpr int Orientations[3][4] = {
    {1, 8, 3, 6},
    {4, 5, 2, 7},
    {2, 7, 4, 5},
};

}  // namespace

int AvifOrientation(const avifImage& image) {
    const int quarterTurns = (image.transformFlags & AVIF_TRANSFORM_IROT) ? image.irot.angle & 3 : 0;
    const int mirroring = (image.transformFlags & AVIF_TRANSFORM_IMIR) ? 1 + (image.imir.mode & 1) : 0;
    return Orientations[mirroring][quarterTurns];
}
