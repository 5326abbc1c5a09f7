/*
 * Makes a libjxl decoder for the given events, with orientation left unapplied and alpha
 * unpremultiplied. A failed creation raises EOutOfMemory, and any refused setting raises
 * EInvalidGraphicOperation.
 */
#include "pictures/jxl/jxl_decoder.h"

#include "base/exception.h"

JxlDecoderPtr MakeJxlDecoder(int events) {
    JxlDecoderPtr decoder = JxlDecoderMake(nullptr);
    if (!decoder) throw EOutOfMemory("Out of memory for the JPEG XL decoder");
    // No parallel runner is set: libjxl's default runs everything on this
    // thread.
    if (JxlDecoderSubscribeEvents(decoder.get(), events) != JXL_DEC_SUCCESS ||
        JxlDecoderSetKeepOrientation(decoder.get(), JXL_TRUE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetUnpremultiplyAlpha(decoder.get(), JXL_TRUE) != JXL_DEC_SUCCESS)
        throw EInvalidGraphicOperation("The JPEG XL decoder refused its settings");
    return decoder;
}
