#pragma once
// libavif's 8-bit RGB output of a decoded picture.

#include <avif/avif.h>

#include "pictures/rgba_pixels.h"

// Converts `image` (the decoder's current picture) into `pixels`, made for
// its size: four channels with alpha, three widened in place without.
void ConvertAvifToRgba(const avifImage& image, TRgbaPixels& pixels);
