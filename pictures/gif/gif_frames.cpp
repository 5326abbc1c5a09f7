#include "pictures/gif/gif_frames.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "pictures/gif/gif_frame_bitmap.h"
#include "pictures/gif/gif_loader.h"
#include "pictures/gif/gif_screen.h"

namespace {

std::optional<TAnimationExtent> Measured(TStream& stream) {
    try {
        return gif::MeasureGIF(stream);
    } catch (const Exception&) {
        return std::nullopt;
    }
}

// Frame 0 is shown whatever it holds; a later frame only with an image.
int64_t ShownFrames(const gif::TGIFData& data) {
    if (data.Frames.empty()) return 0;
    return 1 + std::count_if(data.Frames.begin() + 1, data.Frames.end(),
                             [](const gif::TGIFFrame& frame) { return !frame.Empty(); });
}

// As the GIF picture hands its bitmap to another.
void Hand(const TFrameSink& sink, const TBitmap& frame) {
    TBitmap shown;
    shown.Assign(&frame);
    sink.Frame(shown);
}

// The frames after frame 0, read again with their pixels: the frames of the
// first reading say which to show, and a file read differently the second
// time never shows more.
void HandLaterFrames(TStream& stream, gif::TGIFData& data, const TFrameSink& sink) {
    gif::TGIFScreen screen(data);
    std::vector<uint8_t>().swap(data.Frames[0].Pixels);
    size_t index = 0;
    gif::ReadEveryGIFFrame(stream, [&](gif::TGIFFrame& frame) {
        if (index++ == 0) return true;
        if (index > data.Frames.size()) return false;
        if (frame.Empty()) return true;
        screen.Show(frame);
        Hand(sink, screen.Bitmap());
        return true;
    });
}

}  // namespace

bool ReadGifFrames(TStream& stream, const TFrameSink& sink) {
    const int64_t start = stream.Position();
    const std::optional<TAnimationExtent> measured = Measured(stream);
    if (!measured || measured->Frames <= 1) return false;
    CheckAnimationExtent(*measured);

    stream.SetPosition(start);
    gif::TGIFData data = gif::LoadGIF(stream);
    const TAnimationExtent extent{ShownFrames(data), data.Width, data.Height};
    if (extent.Frames <= 1) return false;
    // Decoding may find what the blocks alone did not show.
    CheckAnimationExtent(extent);
    {
        const std::shared_ptr<TBitmap> first = gif::MakeFirstFrameBitmap(data);
        if (!first) return false;
        sink.Begin(extent);
        Hand(sink, *first);
    }
    stream.SetPosition(start);
    HandLaterFrames(stream, data, sink);
    return true;
}
