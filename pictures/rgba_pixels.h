#pragma once
// What a reader of the newer formats hands over: the picture's own 8-bit
// red, green, blue and alpha as its library decodes them, rows as stored
// (no orientation applied), before any road turns them into the window's
// 32-bit pixels.

#include <cstdint>
#include <vector>

struct TRgbaPixels {
    int Width = 0;
    int Height = 0;
    // The file stores alpha; without it every alpha byte is 255.
    bool HasAlpha = false;
    // How the picture is to be shown, as the 1 to 8 of a photo's orientation
    // tag: 1 as stored, 6 turned a quarter clockwise, 8 a quarter
    // counter-clockwise, and so on.
    int Orientation = 1;
    // Width × Height × 4 bytes: red, green, blue, alpha; top row first.
    std::vector<uint8_t> Rgba;
};

// Raises EInvalidGraphic naming the format ("WebP") when a width × height
// picture of 32-bit pixels is beyond the pixel limit every reader meets, or
// when either side is not positive; called before anything is allocated.
void CheckRgbaSize(const char* formatName, int64_t width, int64_t height);

// Room for width × height RGBA pixels after CheckRgbaSize allowed them.
TRgbaPixels MakeRgbaPixels(const char* formatName, int64_t width, int64_t height, bool hasAlpha);
