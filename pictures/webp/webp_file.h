#pragma once
// What the reader learns from a WebP container before decoding any pixels,
// and its one message for files libwebp refuses.

#include <cstdint>
#include <span>

inline constexpr const char* WebpFormatName = "WebP";

struct TWebpInfo {
    // The canvas: the picture itself for a still picture.
    int64_t Width = 0;
    int64_t Height = 0;
    int64_t FrameCount = 0;
    bool HasAlpha = false;
    bool Animated = false;
    int Orientation = 1;
};

// Raises EInvalidGraphic "The WebP picture is damaged or truncated".
[[noreturn]] void RaiseDamagedWebp();

// Reads the container's chunks, not the pixels; raises EInvalidGraphic when
// libwebp refuses them (an animation without frames among them).
TWebpInfo ReadWebpInfo(std::span<const uint8_t> file);
