#include "pictures/avif/avif_decoder.h"

#include "base/exception.h"
#include "pictures/gdi/gdi.h"

namespace {

// What the reference decoder allows too; AV1 itself codes no side above
// 65536, and the pixel limit holds the area.
constexpr uint32_t LargestSide = AVIF_DEFAULT_IMAGE_DIMENSION_LIMIT;

}  // namespace

TAvifDecoder CreateAvifDecoder() {
    TAvifDecoder decoder(avifDecoderCreate());
    if (!decoder) throw EOutOfMemory("Out of memory");
    decoder->imageSizeLimit = static_cast<uint32_t>(gdi::MaxPixels());
    decoder->imageDimensionLimit = LargestSide;
    // The caller's thread only: a batch already decodes several files at once.
    decoder->maxThreads = 1;
    decoder->ignoreExif = AVIF_TRUE;
    decoder->ignoreXMP = AVIF_TRUE;
    return decoder;
}

void CheckAvifResult(avifResult result) {
    switch (result) {
    case AVIF_RESULT_OK: return;
    case AVIF_RESULT_OUT_OF_MEMORY: throw EOutOfMemory("Out of memory");
    case AVIF_RESULT_NO_CODEC_AVAILABLE: throw EInvalidGraphic("No AV1 decoder is available for the AVIF picture");
    case AVIF_RESULT_NOT_IMPLEMENTED: throw EInvalidGraphic("The AVIF picture uses a feature that is not supported");
    default: throw EInvalidGraphic("The AVIF picture is damaged or truncated");
    }
}
