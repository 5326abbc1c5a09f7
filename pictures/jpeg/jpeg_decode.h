#pragma once
// Decoding the memory copy of a JPEG file into a new TBitmap: pf24bit
// (blue, green, red) for colour, pf8bit with libjpeg's colour map as palette
// for grey or quantised output, pf32bit (fourth byte 255) for CMYK and YCCK.
// libjpeg writes its rows straight into the bitmap's rows.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "pictures/bitmap.h"
#include "pictures/direct_decoder.h"
#include "pictures/jpeg/jpeg_context.h"

// EJPEG for libjpeg's errors; EOutOfResources, as from a bitmap that cannot
// be created, for a picture above the graphics layer's pixel limit.
std::unique_ptr<TBitmap> DecodeJPEGToBitmap(const uint8_t* data, size_t size, const TJPEGDecodeSettings& settings,
                                            size_t portion = JPEGSourcePortion);

// Colour and CMYK pictures decoded straight into 32-bit pixels (blue,
// green, red, 255; rows of output width, top row first): the output's size
// when these data and settings give such pixels and the bitmap the usual
// road would decode into (three bytes a pixel for colour, four for CMYK)
// stays within the pixel limit; nothing otherwise.
std::optional<TJPEGOutput> OpaquePixelsOutput(const uint8_t* data, size_t size, TJPEGDecodeSettings settings);
void DecodeJPEGToOpaquePixels(const uint8_t* data, size_t size, TJPEGDecodeSettings settings, uint32_t* pixels,
                              TDecodeProgress* progress = nullptr);
// The same pixels handed to `reader` a batch of rows at a time, as they are
// decoded (see HandBatches), without a buffer of the whole picture.
void DecodeJPEGToOpaqueRows(const uint8_t* data, size_t size, TJPEGDecodeSettings settings,
                            const TPixelRowsReader& reader);
