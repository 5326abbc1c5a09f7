/*
 * Maps a photo's orientation tag to mirrors and quarter turns of a QImage, and to the size the
 * picture is shown at; tags 5 to 8 swap the sides, and any other value leaves the picture alone.
 */
#include "ui/orientation.h"

#include <QTransform>

#include "ui/scaled_image.h"

namespace {

bool Transposes(int orientation) { return orientation >= 5 && orientation <= 8; }

// Whole quarter turns take Qt's exact road: no pixel is resampled.
QImage TurnedClockwise(const QImage& image, int quarters) {
    return image.transformed(QTransform().rotate(90 * quarters));
}

}  // namespace

QSize OrientedSize(QSize size, int orientation) { return Transposes(orientation) ? size.transposed() : size; }

QSize FitWithinOriented(QSize stored, int orientation, QSize bounds) {
    // Fitted in the shown orientation, then swapped back to the stored one.
    return OrientedSize(FitWithin(OrientedSize(stored, orientation), bounds), orientation);
}

QImage Oriented(const QImage& image, int orientation) {
    if (image.isNull()) return image;
    switch (orientation) {
    case 2: return image.mirrored(true, false);
    case 3: return image.mirrored(true, true);
    case 4: return image.mirrored(false, true);
    // Turned a quarter, then mirrored, so abc/def becomes da/eb/fc and then ad/be/cf.
    case 5: return TurnedClockwise(image, 1).mirrored(true, false);
    case 6: return TurnedClockwise(image, 1);
    case 7: return TurnedClockwise(image, 1).mirrored(false, true);
    case 8: return TurnedClockwise(image, 3);
    default: return image;
    }
}
