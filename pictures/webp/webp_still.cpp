#include <webp/decode.h>

#include "base/exception.h"
#include "pictures/webp/webp_decode.h"

TRgbaPixels DecodeWebpStill(std::span<const uint8_t> file, const TWebpInfo& info) {
    TRgbaPixels pixels = MakeRgbaPixels(WebpFormatName, info.Width, info.Height, info.HasAlpha);
    pixels.Orientation = info.Orientation;
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) RaiseDamagedWebp();
    // Threads come from the caller's pool, never from inside a decoder.
    config.options.use_threads = 0;
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels.Rgba.data();
    config.output.u.RGBA.stride = pixels.Width * 4;
    config.output.u.RGBA.size = pixels.Rgba.size();
    // libwebp checks the picture against this buffer before writing to it.
    const VP8StatusCode status = WebPDecode(file.data(), file.size(), &config);
    WebPFreeDecBuffer(&config.output);
    if (status == VP8_STATUS_OUT_OF_MEMORY) throw EOutOfMemory("Out of memory");
    if (status != VP8_STATUS_OK) RaiseDamagedWebp();
    return pixels;
}
