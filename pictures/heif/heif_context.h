#pragma once
// libheif's objects, each released by its owner, a context that holds to
// our limits, and libheif's failures as ours.

#include <libheif/heif.h>

#include <memory>

inline constexpr char HeifFormatName[] = "HEIF";

struct THeifDeleter {
    void operator()(heif_context* context) const noexcept { heif_context_free(context); }
    void operator()(heif_image_handle* handle) const noexcept { heif_image_handle_release(handle); }
    void operator()(heif_image* image) const noexcept { heif_image_release(image); }
    void operator()(heif_decoding_options* options) const noexcept { heif_decoding_options_free(options); }
};
using THeifContext = std::unique_ptr<heif_context, THeifDeleter>;
using THeifHandle = std::unique_ptr<heif_image_handle, THeifDeleter>;
using THeifImage = std::unique_ptr<heif_image, THeifDeleter>;
using THeifDecodingOptions = std::unique_ptr<heif_decoding_options, THeifDeleter>;

// A context whose pictures keep within the pixel limit's square, decoded on
// the caller's thread.
THeifContext CreateHeifContext();

// Raises EInvalidGraphic for any error but heif_error_Ok (EOutOfMemory when
// memory ran out).
void CheckHeifError(const heif_error& error);

// The primary picture of a context that has read a file.
THeifHandle PrimaryHeifImage(heif_context& context);
