#pragma once
// Crafted WebP containers around real encoded images: the RIFF chunk layout
// with fields a test sets to what it needs.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/byte_writers.h"

using TBytes = std::vector<uint8_t>;

inline void PutLE24(TBytes& out, uint32_t value) {
    for (int shift : {0, 8, 16}) out.push_back(uint8_t(value >> shift));
}

// Four-character code, payload size, payload, a pad byte to an even size.
inline TBytes Chunk(const std::string& fourcc, const TBytes& payload) {
    TBytes out(fourcc.begin(), fourcc.end());
    PutLE32(out, uint32_t(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    if (payload.size() % 2 != 0) out.push_back(0);
    return out;
}

inline TBytes Riff(const std::vector<TBytes>& chunks) {
    TBytes out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'};
    for (const TBytes& chunk : chunks) out.insert(out.end(), chunk.begin(), chunk.end());
    for (int i = 0; i < 4; ++i) out[size_t(4 + i)] = uint8_t((out.size() - 8) >> 8 * i);
    return out;
}

constexpr uint8_t AnimationFlag = 0x02;

// The extended header: flags, three reserved bytes, each side less one.
inline TBytes Vp8xChunk(uint8_t flags, uint32_t canvasWidth, uint32_t canvasHeight) {
    TBytes header = {flags, 0, 0, 0};
    PutLE24(header, canvasWidth - 1);
    PutLE24(header, canvasHeight - 1);
    return Chunk("VP8X", header);
}

// Then the animation's transparent background and endless loop.
inline std::vector<TBytes> AnimationHead(uint32_t canvasWidth, uint32_t canvasHeight) {
    return {Vp8xChunk(AnimationFlag, canvasWidth, canvasHeight), Chunk("ANIM", {0, 0, 0, 0, 0, 0})};
}

// A frame at (x, y) (even), 100 ms, blended, not disposed; `image` is a
// whole image chunk: all after "WEBP" in a simple file.
inline TBytes AnmfChunk(uint32_t x, uint32_t y, uint32_t width, uint32_t height, const TBytes& image) {
    TBytes payload;
    for (uint32_t field : {x / 2, y / 2, width - 1, height - 1, 100u}) PutLE24(payload, field);
    payload.push_back(0);
    payload.insert(payload.end(), image.begin(), image.end());
    return Chunk("ANMF", payload);
}

// An animation of `frames`, each `frame`, on a canvas.
inline TBytes Animation(uint32_t canvasWidth, uint32_t canvasHeight, const TBytes& frame, int64_t frames) {
    std::vector<TBytes> chunks = AnimationHead(canvasWidth, canvasHeight);
    chunks.insert(chunks.end(), size_t(frames), frame);
    return Riff(chunks);
}
