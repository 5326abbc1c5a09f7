#pragma once
// libheif's reading through one of our streams, from the position the
// stream stood at: the probe reads the boxes libheif parses and skips the
// coded data.

#include <libheif/heif.h>

#include <cstdint>

#include "base/stream.h"

class THeifStreamReader {
public:
    // The stream must outlive every context this reads into.
    explicit THeifStreamReader(TStream& stream);
    THeifStreamReader(const THeifStreamReader&) = delete;
    THeifStreamReader& operator=(const THeifStreamReader&) = delete;

    // Reads the file's boxes into `context`, which keeps reading through
    // this reader for as long as it lives.
    heif_error ReadInto(heif_context& context);

private:
    static const heif_reader Functions;

    TStream& FStream;
    int64_t FStart;
    int64_t FSize;
};
