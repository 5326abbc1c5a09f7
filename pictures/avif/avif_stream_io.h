#pragma once
// libavif's reading through one of our streams, from the position the
// stream stood at: the probe reads the boxes it needs and no more.

#include <avif/avif.h>

#include <cstdint>
#include <vector>

#include "base/stream.h"

class TAvifStreamIo {
public:
    // The stream must outlive the decoder this is given to.
    explicit TAvifStreamIo(TStream& stream);
    TAvifStreamIo(const TAvifStreamIo&) = delete;
    TAvifStreamIo& operator=(const TAvifStreamIo&) = delete;

    // What avifDecoderSetIO takes; it stays ours and is never destroyed by
    // the decoder.
    avifIO* Io() { return &FIo; }

private:
    static avifResult Read(avifIO* io, uint32_t readFlags, uint64_t offset, size_t size, avifROData* out);
    avifResult ReadAt(uint64_t offset, size_t size, avifROData& out);

    avifIO FIo{};
    TStream& FStream;
    int64_t FStart;
    uint64_t FSize;
    // Valid until the next read, as libavif expects of a non-persistent io.
    std::vector<uint8_t> FBuffer;
};
