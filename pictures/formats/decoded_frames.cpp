/*
 * Reads an animated file whole, measures it with the format's library and passes each composed
 * canvas through a fresh decoded picture to a bitmap for the sink. Measured turns an
 * EInvalidGraphic from reading or measuring into a refusal, while exceptions from
 * CheckAnimationExtent or Decode still propagate.
 */
#include "pictures/formats/decoded_frames.h"

#include <optional>
#include <vector>

#include "base/exception.h"

namespace {

struct TMeasuredFile {
    std::vector<uint8_t> Bytes;
    TAnimationExtent Extent;
};

std::optional<TMeasuredFile> Measured(TStream& stream, const TCanvasFrames& frames, const TDecodedPicture& picture) {
    try {
        TMeasuredFile file;
        file.Bytes = picture.ReadFile(stream);
        file.Extent = frames.Measure(file.Bytes);
        return file;
    } catch (const EInvalidGraphic&) {
        return std::nullopt;
    }
}

}  // namespace

bool ReadCanvasFrames(TStream& stream, const TCanvasFrames& frames, std::unique_ptr<TDecodedPicture> (*newPicture)(),
                      const TFrameSink& sink) {
    const std::optional<TMeasuredFile> file = Measured(stream, frames, *newPicture());
    // A single frame, or a file that cannot be measured, returns before the sink is touched, so
    // the still-picture road can read the file instead.
    if (!file || file->Extent.Frames <= 1) return false;
    CheckAnimationExtent(file->Extent);
    sink.Begin(file->Extent);
    frames.Decode(file->Bytes, [&](const TRgbaPixels& canvas) {
        TBitmap shown;
        {
            // As the picture's road lets the picture go before the bitmap
            // is converted.
            const std::unique_ptr<TDecodedPicture> picture = newPicture();
            picture->AssignPixels(canvas);
            shown.Assign(picture.get());
        }
        sink.Frame(shown);
    });
    return true;
}
