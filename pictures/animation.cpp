/*
 * Refuses an animation by its extent alone, before any frame is decoded, raising EInvalidGraphic
 * at the first failed check: the frame count, then the canvas against the graphics layer's
 * allocation check at 32 bits a pixel, then the pixels of all frames together.
 */
#include "pictures/animation.h"

#include "base/exception.h"
#include "pictures/gdi/gdi.h"

void CheckAnimationExtent(const TAnimationExtent& extent) {
    // A count equal to the limit is already refused, so the message names one less as the most
    // allowed.
    if (extent.Frames >= AnimationFrameLimit)
        throw EInvalidGraphic(Format("The animation has too many frames (at most %lld)",
                                     static_cast<long long>(AnimationFrameLimit - 1)));
    if (!gdi::MayAllocatePixels(extent.Width, extent.Height, 32))
        throw EInvalidGraphic(Format("The animation's canvas is too large (%lld x %lld pixels)",
                                     static_cast<long long>(extent.Width), static_cast<long long>(extent.Height)));
    // Both factors of the canvas are within the pixel limit: no overflow.
    if (extent.Frames * extent.Width * extent.Height > AnimationPixelLimit)
        throw EInvalidGraphic(Format("The animation has too many pixels in all (%lld frames of %lld x %lld pixels)",
                                     static_cast<long long>(extent.Frames), static_cast<long long>(extent.Width),
                                     static_cast<long long>(extent.Height)));
}
