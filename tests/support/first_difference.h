#pragma once
// Where two decodes differ: "have X, want Y" at the first differing sample,
// the one message of the tests that compare pixels with a reference.

#include <cstdint>
#include <string>
#include <vector>

// Empty when equal; else the first difference as pixel and channel of
// `channels`-byte pixels.
inline std::string FirstDifference(const std::vector<uint8_t>& have, const std::vector<uint8_t>& want,
                                   int channels = 4) {
    if (have.size() != want.size())
        return "have " + std::to_string(have.size()) + " bytes, want " + std::to_string(want.size());
    const auto perPixel = static_cast<size_t>(channels);
    for (size_t i = 0; i < have.size(); ++i)
        if (have[i] != want[i])
            return "pixel " + std::to_string(i / perPixel) + " channel " + std::to_string(i % perPixel) + ": have " +
                   std::to_string(have[i]) + ", want " + std::to_string(want[i]);
    return "";
}
