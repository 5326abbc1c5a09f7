/*
 * Reads a picture file whole into memory, up to a size cap, and decodes it with the format's
 * function. The RGBA pixels then go to the PNG base as 8-bit rows: four samples with alpha, three
 * without. LoadFromStream runs ReadFile, then FDecode, then AssignPixels, which copies the
 * orientation last.
 */
#include "pictures/formats/decoded_picture.h"

#include <cstring>
#include <vector>

#include "base/exception.h"
#include "pictures/gdi/gdi.h"

namespace {

// A file of a picture within the pixel limit is never larger than its
// pixels stored without compression, and a little more.
int64_t MaxFileBytes() { return gdi::MaxPixelBytes() + (int64_t{1} << 20); }

// Rows as the PNG reader takes them: 65535 pixels at most each way.
constexpr int MaxSide = 65535;

}  // namespace

std::vector<uint8_t> TDecodedPicture::ReadFile(TStream& stream) const {
    // A stream already past its end gives a negative size, which the max below turns into an empty
    // file.
    const int64_t size = stream.Size() - stream.Position();
    if (size > MaxFileBytes())
        throw EInvalidGraphic(
            Format("The %s file is too large (%lld bytes)", FFormatName, static_cast<long long>(size)));
    std::vector<uint8_t> file(static_cast<size_t>(std::max<int64_t>(size, 0)));
    if (ReadUpTo(stream, file.data(), file.size()) != file.size())
        throw EInvalidGraphic(Format("The %s picture is damaged or truncated", FFormatName));
    return file;
}

void TDecodedPicture::LoadFromStream(TStream& stream) {
    std::vector<uint8_t> file = ReadFile(stream);
    const TRgbaPixels pixels = FDecode(file);
    // The file's bytes are released before the pixels are converted, so they are not held while
    // AssignPixels builds the rows.
    std::vector<uint8_t>().swap(file);
    AssignPixels(pixels);
}

void TDecodedPicture::AssignPixels(const TRgbaPixels& pixels) {
    if (pixels.Width > MaxSide || pixels.Height > MaxSide)
        throw EInvalidGraphic(
            Format("The %s picture is too large (%d x %d pixels)", FFormatName, pixels.Width, pixels.Height));
    const size_t width = size_t(pixels.Width);
    const uint8_t* rgba = pixels.Rgba.data();
    if (pixels.HasAlpha) {
        AssignSamples(uint32_t(pixels.Width), uint32_t(pixels.Height), true, [&](uint32_t y, uint8_t* samples) {
            std::memcpy(samples, rgba + size_t(y) * width * 4, width * 4);
        });
    } else {
        AssignSamples(uint32_t(pixels.Width), uint32_t(pixels.Height), false, [&](uint32_t y, uint8_t* samples) {
            const uint8_t* row = rgba + size_t(y) * width * 4;
            // Without alpha, each pixel's fourth byte is dropped: for a row of width 2, source
            // bytes 0-2 and 4-6 become samples 0-5.
            for (size_t x = 0; x < width; ++x, row += 4, samples += 3) std::memcpy(samples, row, 3);
        });
    }
    FOrientation = pixels.Orientation;
}
