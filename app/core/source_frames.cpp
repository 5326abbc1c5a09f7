/*
 * Reads an animation through its format's frame reader: Begin records the canvas size and frame
 * count, then each Frame is converted into the one reused 32-bit bitmap, and its pixels are handed
 * to readRows. When the format has no frame reader, or ReadFrames returns false, frames becomes 1
 * and the single-picture road of ReadSourcePixels runs instead.
 */
#include "analysis/color_table.h"
#include "app/core/source_loading.h"
#include "base/stream.h"
#include "pictures/formats/picture_formats.h"

static_assert(AnimationPixelLimit <= int64_t{TColorTable::MostPixels}, "a colour table counts every frame's pixels");

TLoadOutcome ReadSourceFrames(const std::string& fileName, const TRowsReader& readRows, TPictureHeader& size,
                              int64_t& frames, const TPhaseObserver& onPhase) {
    const TPictureFormat& format = PictureFormatOf(fileName);
    if (format.ReadFrames) {
        BeginPhase(onPhase, "Decoding");
        TFileStream stream(fileName, TFileStream::Mode::OpenRead);
        TBitmap32 bmp32;
        TFrameSink sink;
        sink.Begin = [&](const TAnimationExtent& extent) {
            size = {extent.Width, extent.Height};
            frames = extent.Frames;
        };
        sink.Frame = [&](const TBitmap& frame) {
            bmp32.Assign(&frame);
            // The count is taken in size_t so that width times height cannot overflow int.
            readRows(bmp32.Bits(), size_t(bmp32.Width()) * size_t(bmp32.Height()));
            // Let go of before the next frame's bitmap is made, which it
            // would otherwise join.
            bmp32.SetSize(0, 0);
        };
        if (format.ReadFrames(stream, sink)) return TLoadOutcome::Loaded;
    }
    frames = 1;
    return ReadSourcePixels(fileName, readRows, size, onPhase);
}
