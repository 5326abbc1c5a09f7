/*
 * Checks a picture's dimensions and allocates a zero-filled buffer of 8-bit RGBA pixels for it.
 */
#include "pictures/rgba_pixels.h"

#include "base/exception.h"
#include "pictures/gdi/gdi.h"

void CheckRgbaSize(const char* formatName, int64_t width, int64_t height) {
    // Zero or negative sides are refused before the size check.
    if (width <= 0 || height <= 0)
        throw EInvalidGraphic(Format("The %s picture has no pixels (%lld x %lld)", formatName,
                                     static_cast<long long>(width), static_cast<long long>(height)));
    // The size limit is left to MayAllocatePixels, at 32 bits a pixel.
    if (!gdi::MayAllocatePixels(width, height, 32))
        throw EInvalidGraphic(Format("The %s picture is too large (%lld x %lld pixels)", formatName,
                                     static_cast<long long>(width), static_cast<long long>(height)));
}

TRgbaPixels MakeRgbaPixels(const char* formatName, int64_t width, int64_t height, bool hasAlpha) {
    CheckRgbaSize(formatName, width, height);
    TRgbaPixels pixels;
    pixels.Width = static_cast<int>(width);
    pixels.Height = static_cast<int>(height);
    pixels.HasAlpha = hasAlpha;
    // The sides are positive by now; for example, 3 × 2 pixels get 24 bytes.
    pixels.Rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    return pixels;
}
