#include "pictures/avif/avif_stream_io.h"

#include <algorithm>
#include <exception>

TAvifStreamIo::TAvifStreamIo(TStream& stream)
    : FStream(stream),
      FStart(stream.Position()),
      FSize(static_cast<uint64_t>(std::max<int64_t>(0, stream.Remaining()))) {
    FIo.read = Read;
    FIo.sizeHint = FSize;
    FIo.persistent = AVIF_FALSE;
    FIo.data = this;
}

avifResult TAvifStreamIo::Read(avifIO* io, uint32_t readFlags, uint64_t offset, size_t size, avifROData* out) {
    if (readFlags != 0) return AVIF_RESULT_IO_ERROR;
    // Called from C: nothing may pass through libavif.
    try {
        return static_cast<TAvifStreamIo*>(io->data)->ReadAt(offset, size, *out);
    } catch (const std::exception&) {
        return AVIF_RESULT_IO_ERROR;
    }
}

avifResult TAvifStreamIo::ReadAt(uint64_t offset, size_t size, avifROData& out) {
    if (offset > FSize) return AVIF_RESULT_IO_ERROR;
    // A range running past the end is cut there, as libavif asks; what the
    // file does not hold is never allocated.
    const size_t count = static_cast<size_t>(std::min<uint64_t>(size, FSize - offset));
    FBuffer.resize(count);
    FStream.SetPosition(FStart + static_cast<int64_t>(offset));
    if (ReadUpTo(FStream, FBuffer.data(), count) != count) return AVIF_RESULT_IO_ERROR;
    out.data = FBuffer.data();
    out.size = count;
    return AVIF_RESULT_OK;
}
