#pragma once
// The fixed header that opens every QOI file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

inline constexpr size_t QoiHeaderSize = 14;
inline constexpr const char* QoiFormatName = "QOI";

struct TQoiHeader {
    uint32_t Width = 0;       // big-endian in the file
    uint32_t Height = 0;      // big-endian in the file
    uint8_t Channels = 0;     // 3: RGB, 4: RGBA
    uint8_t ColourSpace = 0;  // 0: sRGB with linear alpha, 1: all linear; informative only
};

// The header at the start of `bytes`; nullopt when they are fewer than
// QoiHeaderSize, lack the magic, or hold a channel count or colour space
// outside the values above.
std::optional<TQoiHeader> ReadQoiHeader(std::span<const uint8_t> bytes);
