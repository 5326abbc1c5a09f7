#include "pictures/heif/heif_context.h"

#include <cmath>

#include "base/exception.h"
#include "pictures/gdi/gdi.h"

namespace {

// libheif limits each side, and holds a grid's canvas to that before any
// check of ours could see the canvas: the square of the side is the pixel
// limit, so no canvas it allocates is beyond it.
int LargestSide() {
    const int64_t pixels = gdi::MaxPixels();
    auto side = static_cast<int64_t>(std::sqrt(static_cast<double>(pixels)));
    while (side * side > pixels) --side;
    while ((side + 1) * (side + 1) <= pixels) ++side;
    return static_cast<int>(side);
}

}  // namespace

THeifContext CreateHeifContext() {
    THeifContext context(heif_context_alloc());
    if (!context) throw EOutOfMemory("Out of memory");
    heif_context_set_maximum_image_size_limit(context.get(), LargestSide());
    // Tiles on the caller's thread: a batch already decodes several files at
    // once.
    heif_context_set_max_decoding_threads(context.get(), 0);
    return context;
}

void CheckHeifError(const heif_error& error) {
    switch (error.code) {
    case heif_error_Ok: return;
    case heif_error_Memory_allocation_error:
        if (error.subcode == heif_suberror_Security_limit_exceeded)
            throw EInvalidGraphic("The HEIF picture is too large");
        throw EOutOfMemory("Out of memory");
    case heif_error_Unsupported_feature: throw EInvalidGraphic("The HEIF picture uses a feature that is not supported");
    default: throw EInvalidGraphic("The HEIF picture is damaged or truncated");
    }
}

THeifHandle PrimaryHeifImage(heif_context& context) {
    heif_image_handle* handle = nullptr;
    CheckHeifError(heif_context_get_primary_image_handle(&context, &handle));
    return THeifHandle(handle);
}
