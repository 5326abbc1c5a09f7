#pragma once
// JPEG XL test files made at test time with cjxl from pictures ImageMagick
// draws, and their reference decodes by djxl, in a folder of the test's own.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/first_difference.h"

using TBytes = std::vector<uint8_t>;

// What cjxl is given to encode, 37 × 23 pixels unless told.
enum class TSource {
    Rgb8,
    Rgb16,
    Rgba8,
    Rgba16,
    Grey8,
    GreyAlpha8,
    Float,      // 32-bit floating-point samples
    Animation,  // three frames of a GIF
    Jpeg,       // recompressed as it is, unless told otherwise
};

// A reference decode as 8-bit RGBA, alpha 255 where djxl wrote none.
struct TReferencePicture {
    int Width = 0;
    int Height = 0;
    bool HasAlpha = false;
    TBytes Rgba;
};

class JxlToolsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The file made from the source kind, named after it; EXIF orientation
    // `orientation` is added to a JPEG when it is not 1.
    std::string MakeSource(TSource source, int orientation = 1);
    // cjxl's encoding of the source with `options`; empty (the failure
    // recorded) when cjxl fails or is missing.
    TBytes Encode(const std::string& source, const std::string& options);
    // djxl's decode of `file` to 8-bit samples, as djxl writes them: rows
    // turned by the file's orientation, an animation's first frame.
    TReferencePicture ReferenceDecode(const TBytes& file, bool withAlpha);

private:
    // Runs `command` in the folder; false (and the failure recorded) when
    // it fails.
    bool Shell(const std::string& command);
    std::string Path(const std::string& name) const;

    std::string FFolder;
    int FFiles = 0;
};

// RGBA shown as an EXIF orientation tells (1 to 8), as a viewer would.
TBytes Oriented(const TBytes& rgba, int width, int height, int orientation);
