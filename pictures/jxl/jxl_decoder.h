#pragma once
// The libjxl decoder as both the probe and the decode set it up.

#include <jxl/decode_cxx.h>

inline constexpr const char* JxlFormatName = "JPEG XL";

// A decoder reporting `events` (JxlDecoderStatus bits), keeping rows in
// stored order and running on the calling thread only. Raises EOutOfMemory
// when libjxl cannot make one.
JxlDecoderPtr MakeJxlDecoder(int events);
