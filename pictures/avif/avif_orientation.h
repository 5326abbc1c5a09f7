#pragma once
// How a decoded AVIF picture is to be shown.

#include <avif/avif.h>

// The 1 to 8 of a photo's orientation tag for the picture's 'irot' and
// 'imir' boxes, which turn first and mirror after; 1 without them.
int AvifOrientation(const avifImage& image);
