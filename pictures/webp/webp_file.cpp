/*
 * Validates a WebP file with libwebp's feature reader and its demuxer, then gathers canvas size,
 * frame count, alpha, animation and EXIF orientation into TWebpInfo. The demuxer and the chunk
 * iterator are released before returning. Every refusal goes through RaiseDamagedWebp.
 */
#include "pictures/webp/webp_file.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>

#include "base/exception.h"
#include "pictures/exif_orientation.h"

namespace {

struct TDemuxerDeleter {
    void operator()(WebPDemuxer* demuxer) const noexcept { WebPDemuxDelete(demuxer); }
};
using TWebpDemuxer = std::unique_ptr<WebPDemuxer, TDemuxerDeleter>;

int OrientationOf(const WebPDemuxer* demuxer) {
    // Without the EXIF flag, no chunk is looked for, and the picture is shown as stored.
    if ((WebPDemuxGetI(demuxer, WEBP_FF_FORMAT_FLAGS) & EXIF_FLAG) == 0) return 1;
    WebPChunkIterator chunk;
    // Asks for the first EXIF chunk; when none is found, orientation 1 is used.
    if (!WebPDemuxGetChunk(demuxer, "EXIF", 1, &chunk)) return 1;
    const int orientation = ExifOrientation({chunk.chunk.bytes, chunk.chunk.size});
    WebPDemuxReleaseChunkIterator(&chunk);
    return orientation;
}

}  // namespace

void RaiseDamagedWebp() { throw EInvalidGraphic("The WebP picture is damaged or truncated"); }

TWebpInfo ReadWebpInfo(std::span<const uint8_t> file) {
    WebPBitstreamFeatures features;
    // This supplies the alpha and animation bits, while the canvas size and frame count come from
    // the demuxer below.
    if (WebPGetFeatures(file.data(), file.size(), &features) != VP8_STATUS_OK) RaiseDamagedWebp();
    // The demuxer reads every chunk header, so a file cut short anywhere is
    // refused here, not halfway through its frames.
    const WebPData data{file.data(), file.size()};
    // The unique_ptr frees the demuxer through TDemuxerDeleter on every way out of this function.
    const TWebpDemuxer demuxer(WebPDemux(&data));
    if (!demuxer) RaiseDamagedWebp();
    TWebpInfo info;
    info.Width = WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH);
    info.Height = WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT);
    info.FrameCount = WebPDemuxGetI(demuxer.get(), WEBP_FF_FRAME_COUNT);
    info.HasAlpha = features.has_alpha != 0;
    info.Animated = features.has_animation != 0;
    info.Orientation = OrientationOf(demuxer.get());
    return info;
}
