#pragma once
// What a picture's header says before anything is decoded, and the shortcut
// of a reader that can write a picture's final 32-bit pixels itself.

#include <cstdint>

struct TPictureHeader {
    int64_t Width = 0;
    int64_t Height = 0;
};

// Opened by a reader that has checked, before touching anything, that it can
// produce exactly the pixels of the usual road (decode, hand over to a
// platform bitmap, widen to 32 bits) for this file. A reader that cannot
// declines instead, and the caller takes the usual road.
class TDirectDecoder {
public:
    virtual ~TDirectDecoder() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Writes Width() × Height() pixels as blue, green, red, 255, top row
    // first, into `pixels`: zero-filled memory of that size the caller owns.
    // Failures raise what the usual road raises for the same file.
    virtual void DecodeInto(uint32_t* pixels) = 0;
};
