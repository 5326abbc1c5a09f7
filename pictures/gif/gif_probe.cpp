/*
 * Recognises a GIF only by the exact "GIF87a" or "GIF89a" signature, then reads the logical
 * screen's width and height as little-endian 16-bit values.
 */
#include "pictures/gif/gif_probe.h"

#include <cstring>

bool IsGifSignature(std::span<const uint8_t> head) {
    return head.size() >= 6 &&
           (std::memcmp(head.data(), "GIF87a", 6) == 0 || std::memcmp(head.data(), "GIF89a", 6) == 0);
}

std::optional<TPictureHeader> ProbeGifHeader(TStream& stream) {
    uint8_t head[10];
    if (ReadUpTo(stream, head, sizeof head) != sizeof head || !IsGifSignature(head)) return std::nullopt;
    return TPictureHeader{head[6] | head[7] << 8, head[8] | head[9] << 8};
}
