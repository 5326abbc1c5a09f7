/*
 * Keeps one bitmap of the logical screen and updates it frame by frame. Show first disposes of the
 * frame shown before, either copying back the patch KeepWhatIsUnder saved or filling its place
 * with the blank colour. It then records the new frame's place and disposal and draws the frame.
 * The constructor seeds the place and disposal from frame 0, so the first Show disposes of it like
 * any other frame.
 */
#include "pictures/gif/gif_screen.h"

#include "pictures/gif/gif_frame_bitmap.h"

namespace gif {

namespace {

TRect PlaceOf(const TGIFFrame& frame) {
    const TGIFImageDescriptor& at = frame.Descriptor;
    return Rect(at.Left, at.Top, at.Left + at.Width, at.Top + at.Height);
}

// A failed block copy raises out-of-resources rather than leaving the target partly drawn without
// notice.
void Copy(TBitmap& target, int x, int y, TBitmap& source, const TRect& from) {
    if (!gdi::BitBlt(target.Canvas().Handle(), x, y, from.Width(), from.Height(), source.Canvas().Handle(), from.Left,
                     from.Top, gdi::SRCCOPY))
        RaiseOutOfResources();
}

}  // namespace

TGIFScreen::TGIFScreen(const TGIFData& data)
    : FData(data),
      FScreen(MakeScreenBitmap(data)),
      FBlank(BlankScreenColor(data)),
      FPlace(PlaceOf(data.Frames[0])),
      FDisposal(data.Frames[0].Disposal()) {}

void TGIFScreen::Show(const TGIFFrame& frame) {
    Dispose();
    FPlace = PlaceOf(frame);
    FDisposal = frame.Disposal();
    // The patch must be saved before drawing, since drawing the frame overwrites the very pixels
    // it covers.
    if (FDisposal == TGIFDisposal::Previous) KeepWhatIsUnder(FPlace);
    DrawOnScreen(*FScreen, frame, FData);
}

// Frame 0 has nothing under it to keep but the blank screen, so putting
// back what it covered clears its place as Background does.
void TGIFScreen::Dispose() {
    if (FDisposal == TGIFDisposal::Previous && FUnder) {
        Copy(*FScreen, FPlace.Left, FPlace.Top, *FUnder, Rect(0, 0, FPlace.Width(), FPlace.Height()));
    } else if (FDisposal == TGIFDisposal::Background || FDisposal == TGIFDisposal::Previous) {
        TCanvas& canvas = FScreen->Canvas();
        canvas.Brush().Color = FBlank;
        canvas.FillRect(FPlace);
    }
    // Reset every time so a saved patch serves only the frame that asked for it.
    FUnder.reset();
}

void TGIFScreen::KeepWhatIsUnder(const TRect& place) {
    auto under = std::make_unique<TBitmap>();
    under->SetPixelFormat(pfDevice);
    under->SetSize(place.Width(), place.Height());
    Copy(*under, 0, 0, *FScreen, place);
    FUnder = std::move(under);
}

}  // namespace gif
