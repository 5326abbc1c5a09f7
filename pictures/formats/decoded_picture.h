#pragma once
// A picture of a format whose library decodes it whole into 8-bit RGBA. It is
// held and drawn as the 8-bit PNG file of the same kind would be (opaque true
// colour, or with an alpha channel), so that the window, the palette and
// every conversion on the way treat the two alike: a picture converted
// losslessly from PNG gives the PNG's palette, byte for byte.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "pictures/png/png_image.h"
#include "pictures/rgba_pixels.h"

class TDecodedPicture : public TPngImage {
public:
    using TDecode = TRgbaPixels (*)(std::span<const uint8_t> file);

    // `className` for messages ("TWebPImage"), `formatName` for the format's
    // own ("WebP").
    TDecodedPicture(const char* className, const char* formatName, TDecode decode)
        : FClassName(className), FFormatName(formatName), FDecode(decode) {}
    const char* ClassName() const override { return FClassName; }
    std::unique_ptr<TGraphic> NewInstance() const override {
        return std::make_unique<TDecodedPicture>(FClassName, FFormatName, FDecode);
    }

    // Reads the stream from its position to its end and decodes it.
    void LoadFromStream(TStream& stream) override;
    // The stream from its position to its end, as LoadFromStream reads it
    // before decoding, with its failures.
    std::vector<uint8_t> ReadFile(TStream& stream) const;
    // Takes pixels decoded elsewhere as LoadFromStream takes its decoder's.
    void AssignPixels(const TRgbaPixels& pixels);

    // What the format's reader found (HEIF: always 1, see heif_reader.h).
    int Orientation() const override { return FOrientation; }

private:
    const char* const FClassName;
    const char* const FFormatName;
    const TDecode FDecode;
    int FOrientation = 1;
};
