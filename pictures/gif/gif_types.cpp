/*
 * A frame's transparency and disposal come from its first graphic control extension; a frame
 * without one is opaque and its disposal is Unspecified.
 */
#include "pictures/gif/gif_types.h"

namespace gif {

const TGIFGraphicControlExtension* TGIFFrame::GraphicControl() const {
    // Extensions are searched in order, so any later graphic control extension is ignored.
    for (const TGIFExtension& extension : Extensions)
        if (const auto* control = std::get_if<TGIFGraphicControlExtension>(&extension)) return control;
    return nullptr;
}

bool TGIFFrame::Transparent() const {
    const TGIFGraphicControlExtension* control = GraphicControl();
    return control && control->Transparent();
}

TGIFDisposal TGIFFrame::Disposal() const {
    const TGIFGraphicControlExtension* control = GraphicControl();
    return control ? control->Disposal() : TGIFDisposal::Unspecified;
}

}  // namespace gif
