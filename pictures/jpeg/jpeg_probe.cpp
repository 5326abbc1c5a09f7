/*
 * Reads a JPEG's markers without decoding it. FirstFrame walks from the stream's position to the
 * first start-of-frame segment and takes its size and component count. ProbeJpegHeader reports
 * that size, OpenJpegDirect tries a direct decoder only for three or more components, and the last
 * two functions choose the reduction a TJPEGImage decodes at.
 */
#include "pictures/jpeg/jpeg_probe.h"

#include "pictures/jpeg/jpeg_image.h"

namespace {

uint32_t Big16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

struct TJpegFrame {
    int64_t Width = 0, Height = 0;
    int Components = 0;
};

// https://www.w3.org/Graphics/JPEG/itu-t81.pdf B.2: markers up to the first
// start of frame, each but the fill bytes followed by its length.
std::optional<TJpegFrame> FirstFrame(TStream& stream) {
    // Skips the start-of-image marker expected at the stream's position.
    int64_t offset = stream.Position() + 2;
    // The cap ends a walk over endless fill bytes or tiny segments with nullopt.
    for (int segment = 0; segment < 4096; ++segment) {
        uint8_t marker[4];
        stream.SetPosition(offset);
        if (ReadUpTo(stream, marker, 4) != 4 || marker[0] != 0xFF) return std::nullopt;
        const uint8_t code = marker[1];
        if (code == 0xFF) {
            ++offset;
            continue;
        }
        const bool startOfFrame = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
        if (startOfFrame) {
            // After the 4 bytes just read the stream sits past the length: byte 0 is the
            // precision, 1-2 the height, 3-4 the width, 5 the component count.
            uint8_t frame[6];
            if (ReadUpTo(stream, frame, 6) != 6) return std::nullopt;
            return TJpegFrame{Big16(frame + 3), Big16(frame + 1), frame[5]};
        }
        // The length counts its own two bytes, so a length of 16 moves the offset 18 bytes on.
        offset += 2 + int64_t{Big16(marker + 2)};
    }
    return std::nullopt;
}

}  // namespace

bool IsJpegSignature(std::span<const uint8_t> head) {
    return head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

std::optional<TPictureHeader> ProbeJpegHeader(TStream& stream) {
    const std::optional<TJpegFrame> frame = FirstFrame(stream);
    if (!frame) return std::nullopt;
    return TPictureHeader{frame->Width, frame->Height};
}

std::unique_ptr<TDirectDecoder> OpenJpegDirect(TStream& stream) {
    const int64_t start = stream.Position();
    const std::optional<TJpegFrame> frame = FirstFrame(stream);
    stream.SetPosition(start);
    // Grey pictures take the usual road: reading them here would be wasted.
    if (!frame || frame->Components < 3) return nullptr;
    std::unique_ptr<TDirectDecoder> decoder;
    try {
        TJPEGImage image;
        image.LoadFromStream(stream);
        decoder = image.DirectDecoder();
    } catch (const Exception&) {
        // Refused: the usual road raises it as it would.
    }
    // LoadFromStream has moved the stream; a decline puts it back for the usual road.
    if (!decoder) stream.SetPosition(start);
    return decoder;
}

// For example, 1000 × 800 fitted to 200 × 150: halves (500 × 400) and quarters (250 × 200) still
// cover it, eighths (125 × 100) do not, so 2.
int JpegScaleShiftFor(int width, int height, int fittedWidth, int fittedHeight) {
    int shift = 0;
    while (shift < 3) {
        const int next = shift + 1;
        const int reducedWidth = (width + (1 << next) - 1) >> next;
        const int reducedHeight = (height + (1 << next) - 1) >> next;
        if (reducedWidth < fittedWidth || reducedHeight < fittedHeight) break;
        shift = next;
    }
    return shift;
}

void ReduceJpegForDisplay(TGraphic& picture, int fittedWidth, int fittedHeight) {
    auto* jpeg = dynamic_cast<TJPEGImage*>(&picture);
    if (jpeg == nullptr) return;
    // The shift serves as the TJPEGScale itself, jsFullSize to jsEighth being 0 to 3.
    jpeg->SetScale(
        static_cast<TJPEGScale>(JpegScaleShiftFor(jpeg->Width(), jpeg->Height(), fittedWidth, fittedHeight)));
    jpeg->SetPerformance(jpBestSpeed);
}
