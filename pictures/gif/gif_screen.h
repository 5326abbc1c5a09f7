#pragma once
// The logical screen of an animated GIF as a viewer shows it frame after
// frame: each frame is drawn over what the frames before it left, once the
// frame shown before it has been disposed of as its graphic control asks.
// The screen has no transparency: where a viewer would show no frame at
// all, it shows the colour frame 0 is drawn over.

#include <memory>

#include "pictures/bitmap.h"
#include "pictures/gif/gif_types.h"

namespace gif {

class TGIFScreen {
public:
    // The screen showing frame 0 of `data` (which must outlive it), drawn
    // as MakeScreenBitmap draws it, with its failures.
    explicit TGIFScreen(const TGIFData& data);
    // Disposes of the frame shown, then draws `frame`, a later frame of the
    // same file read with its pixels, over what is left.
    void Show(const TGIFFrame& frame);
    const TBitmap& Bitmap() const { return *FScreen; }

private:
    void Dispose();
    void KeepWhatIsUnder(const TRect& place);

    const TGIFData& FData;
    std::shared_ptr<TBitmap> FScreen;
    const TColor FBlank;
    // The frame shown: where it lies and what becomes of it.
    TRect FPlace;
    TGIFDisposal FDisposal;
    // What the frame shown covered, when it is to be put back.
    std::unique_ptr<TBitmap> FUnder;
};

}  // namespace gif
