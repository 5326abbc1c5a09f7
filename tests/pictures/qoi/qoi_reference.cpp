/*
 * Wraps the single-header QOI library's encoder and decoder, compiled here without its file
 * functions, behind byte vectors. Each call's malloc'd result is owned by a unique_ptr that frees
 * it with std::free, and its bytes are copied out before the block is freed.
 */
#include "qoi_reference.h"

#include <cstdlib>
#include <memory>

#define QOI_NO_STDIO
#define QOI_IMPLEMENTATION
#include <qoi.h>

namespace {

struct TFree {
    void operator()(void* block) const { std::free(block); }
};

}  // namespace

TBytes EncodeWithReference(const TBytes& pixels, int width, int height, int channels) {
    const qoi_desc desc{static_cast<unsigned>(width), static_cast<unsigned>(height),
                        static_cast<unsigned char>(channels), QOI_SRGB};
    int size = 0;
    const std::unique_ptr<void, TFree> encoded(qoi_encode(pixels.data(), &desc, &size));
    // A refused encode gives an empty vector, which the tests assert against.
    if (!encoded) return {};
    const auto* bytes = static_cast<const uint8_t*>(encoded.get());
    return TBytes(bytes, bytes + size);
}

TReferenceDecode DecodeWithReference(const TBytes& file) {
    qoi_desc desc{};
    // Passing 0 channels asks the decoder to keep the channel count from the file's header.
    const std::unique_ptr<void, TFree> decoded(qoi_decode(file.data(), static_cast<int>(file.size()), &desc, 0));
    TReferenceDecode result;
    if (!decoded) return result;
    result.Ok = true;
    result.Width = static_cast<int>(desc.width);
    result.Height = static_cast<int>(desc.height);
    result.Channels = desc.channels;
    const auto* bytes = static_cast<const uint8_t*>(decoded.get());
    // The width is widened to size_t before multiplying, so the byte count is computed in size_t
    // rather than in unsigned int.
    result.Pixels.assign(bytes, bytes + size_t{desc.width} * desc.height * desc.channels);
    return result;
}
