#include "pictures/avif/avif_rgba.h"

#include "pictures/avif/avif_decoder.h"

namespace {

// Back to front, so that no pixel is overwritten before it is read.
void WidenRgbToRgba(TRgbaPixels& pixels) {
    uint8_t* bytes = pixels.Rgba.data();
    for (size_t pixel = pixels.Rgba.size() / 4; pixel-- > 0;) {
        const uint8_t red = bytes[pixel * 3], green = bytes[pixel * 3 + 1], blue = bytes[pixel * 3 + 2];
        uint8_t* out = bytes + pixel * 4;
        out[0] = red;
        out[1] = green;
        out[2] = blue;
        out[3] = 255;
    }
}

}  // namespace

void ConvertAvifToRgba(const avifImage& image, TRgbaPixels& pixels) {
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, &image);
    rgb.depth = 8;
    // Opaque pictures are converted to three channels as the reference
    // decoder does: for deeper 4:2:0 and 4:2:2 pictures libavif upsamples
    // chroma differently for three channels than for four.
    rgb.format = pixels.HasAlpha ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
    rgb.pixels = pixels.Rgba.data();
    // Below 2^31: the picture met the pixel limit.
    rgb.rowBytes = rgb.width * avifRGBImagePixelSize(&rgb);
    CheckAvifResult(avifImageYUVToRGB(&image, &rgb));
    if (!pixels.HasAlpha) WidenRgbToRgba(pixels);
}
