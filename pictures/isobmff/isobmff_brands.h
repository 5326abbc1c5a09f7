#pragma once
// The picture formats that share the ISO base media file's boxes, told
// apart by the brands of the 'ftyp' box every such file starts with.

#include <cstdint>
#include <span>

enum class TIsobmffPicture { None, Avif, Heif };

// The reader a file belongs to, from its first bytes (16 or more): AVIF for
// the AV1 brands, HEIF for the HEVC brands and for the generic image brands
// unless an AV1 brand is among the compatible brands in `head`. None for
// every other file, video files of the same boxes included.
TIsobmffPicture IsobmffPictureKind(std::span<const uint8_t> head);
