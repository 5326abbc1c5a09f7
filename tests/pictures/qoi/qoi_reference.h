#pragma once
// The libqoi header's own encoder and decoder, the reference the reader is
// held to.

#include <cstdint>
#include <vector>

using TBytes = std::vector<uint8_t>;

// A QOI file of width × height pixels of `channels` (3 or 4) bytes each.
TBytes EncodeWithReference(const TBytes& pixels, int width, int height, int channels);

struct TReferenceDecode {
    bool Ok = false;
    int Width = 0, Height = 0, Channels = 0;
    TBytes Pixels;  // Channels bytes a pixel, as the file's header says
};
TReferenceDecode DecodeWithReference(const TBytes& file);
