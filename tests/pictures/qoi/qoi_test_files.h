#pragma once
// QOI files for the tests: pixel patterns that lead the encoder to each of
// its operations, and files written operation by operation.

#include <array>
#include <cstdint>
#include <random>

#include "qoi_reference.h"
#include "tests/support/byte_writers.h"
#include "tests/support/first_difference.h"

enum class TPattern {
    LongRuns,      // one colour for 40 to 200 pixels: runs, several in a row
    Repeats,       // six colours in random order: index hits
    SmallSteps,    // each channel -2 to +1 from the last: difference operations
    LumaSteps,     // green -32 to +31, red and blue near it: luma operations
    AlphaChanges,  // small steps, alpha changing every few pixels
    Noise,         // anything: full RGB and RGBA operations
    Mixed,         // 50 pixels of each of the above in turn
};

// `count` RGBA pixels of the pattern, the same for the same seed.
inline TBytes PatternPixels(TPattern pattern, int count, uint32_t seed) {
    std::mt19937 random(seed);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto anyColour = [&pick] {
        return std::array<int, 4>{pick(0, 255), pick(0, 255), pick(0, 255), pick(0, 255)};
    };
    std::array<std::array<int, 4>, 6> palette;
    for (auto& colour : palette) colour = anyColour();
    std::array<int, 4> colour = anyColour();
    int left = 0;  // pixels until the long run's colour changes
    TBytes pixels;
    for (int i = 0; i < count; ++i) {
        TPattern now = pattern;
        if (pattern == TPattern::Mixed) now = static_cast<TPattern>(i / 50 % static_cast<int>(TPattern::Mixed));
        switch (now) {
        case TPattern::LongRuns:
            if (left-- <= 0) {
                colour = anyColour();
                left = pick(40, 200);
            }
            break;
        case TPattern::Repeats: colour = palette[static_cast<size_t>(pick(0, 5))]; break;
        case TPattern::AlphaChanges:
            if (pick(0, 3) == 0) colour[3] = pick(0, 255);
            [[fallthrough]];
        case TPattern::SmallSteps:
            for (int c = 0; c < 3; ++c) colour[c] += pick(-2, 1);
            break;
        case TPattern::LumaSteps: {
            const int green = pick(-32, 31);
            colour[0] += green + pick(-8, 7);
            colour[1] += green;
            colour[2] += green + pick(-8, 7);
            break;
        }
        default: colour = anyColour();
        }
        for (int c = 0; c < 4; ++c) pixels.push_back(static_cast<uint8_t>(colour[c] & 0xFF));
    }
    return pixels;
}

// The first `channels` bytes of every RGBA pixel.
inline TBytes WithChannels(const TBytes& rgba, int channels) {
    TBytes out;
    for (size_t i = 0; i < rgba.size(); ++i)
        if (i % 4 < static_cast<size_t>(channels)) out.push_back(rgba[i]);
    return out;
}

// A QOI file of the given header fields and operation bytes, closed by the
// end marker.
inline TBytes QoiFile(uint32_t width, uint32_t height, uint8_t channels, const TBytes& operations,
                      uint8_t colourSpace = 0) {
    TBytes file{'q', 'o', 'i', 'f'};
    PutBE32(file, width);
    PutBE32(file, height);
    file.push_back(channels);
    file.push_back(colourSpace);
    file.insert(file.end(), operations.begin(), operations.end());
    file.insert(file.end(), {0, 0, 0, 0, 0, 0, 0, 1});
    return file;
}
