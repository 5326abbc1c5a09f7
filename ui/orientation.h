#pragma once
// Pictures turned for the screen as a photo's orientation tag asks (see
// TGraphic::Orientation), once per picture shown rather than once per paint.

#include <QImage>
#include <QSize>

// The size a picture stored at `size` is shown at: its sides swapped by the
// orientations that transpose it (5 to 8). Its own inverse, so it also gives
// the stored size of a size shown.
QSize OrientedSize(QSize size, int orientation);

// The size to scale a picture stored at `stored` to, so that once turned it
// fits within `bounds` as FitWithin fits it.
QSize FitWithinOriented(QSize stored, int orientation, QSize bounds);

// `image` turned and mirrored as `orientation` (1 to 8) says; any other
// value leaves it as it is.
QImage Oriented(const QImage& image, int orientation);
