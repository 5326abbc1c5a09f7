#pragma once
// libheif's 8-bit RGBA output of a picture.

#include "pictures/heif/heif_context.h"
#include "pictures/rgba_pixels.h"

// Decodes the picture of `handle` as stored, into RGBA of its decoded size.
TRgbaPixels DecodeHeifToRgba(const heif_image_handle& handle);
