/*
 * Turns a libheif image handle into TRgbaPixels. It decodes with options that keep the rows in
 * stored order and asks for 8-bit interleaved RGBA. It then copies libheif's plane row by row into
 * the packed pixel buffer. libheif's rows may carry padding, so the copy steps by the plane's
 * stride and writes rows of exactly width × 4 bytes.
 */
#include "pictures/heif/heif_rgba.h"

#include <algorithm>

#include "base/exception.h"

namespace {

THeifDecodingOptions StoredOrderOptions() {
    THeifDecodingOptions options(heif_decoding_options_alloc());
    // The allocator returns null when it fails, and that becomes EOutOfMemory.
    if (!options) throw EOutOfMemory("Out of memory");
    // Rows as stored: the caller turns the picture for showing it.
    options->ignore_transformations = 1;
    return options;
}

THeifImage DecodeImage(const heif_image_handle& handle) {
    const THeifDecodingOptions options = StoredOrderOptions();
    heif_image* image = nullptr;
    // Deeper samples come out of the 8-bit interleaved output reduced by
    // libheif itself.
    CheckHeifError(
        heif_decode_image(&handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, options.get()));
    return THeifImage(image);
}

}  // namespace

TRgbaPixels DecodeHeifToRgba(const heif_image_handle& handle) {
    const THeifImage image = DecodeImage(handle);
    // The size is taken from the decoded image, not from the handle, because the rows copied below
    // are the image's rows.
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    TRgbaPixels pixels =
        MakeRgbaPixels(HeifFormatName, width, height, heif_image_handle_has_alpha_channel(&handle) != 0);
    int stride = 0;
    const uint8_t* rows = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const size_t rowBytes = size_t(width) * 4;
    // A stride shorter than width × 4 cannot hold a full row; for example, width 100 needs a
    // stride of at least 400 bytes.
    if (rows == nullptr || stride < 0 || size_t(stride) < rowBytes)
        throw EInvalidGraphic("The HEIF picture is damaged or truncated");
    // Row y starts at y × stride in libheif's plane and at y × width × 4 in the pixels. For
    // example, width 3 with stride 16 gives 12-byte rows and skips 4 padding bytes per row.
    for (size_t y = 0; y < size_t(height); ++y)
        std::copy_n(rows + y * size_t(stride), rowBytes, pixels.Rgba.data() + y * rowBytes);
    return pixels;
}
