#include <algorithm>
#include <vector>

#include "pictures/jxl/jxl_decoder.h"
#include "pictures/jxl/jxl_reader.h"

namespace {

// The basic information takes a few dozen bytes of a codestream; a container
// may put metadata boxes before it. Beyond this much the probe gives up
// rather than read through a whole file.
constexpr size_t MaxHeaderBytes = 1 << 20;
constexpr size_t MinReadBytes = 64;

struct TProbeInput {
    std::vector<uint8_t> Bytes;  // read and not yet taken by the decoder
    size_t ReadTotal = 0;
    bool AtEnd = false;

    // Appends what the decoder hints it needs next; false when the probe has
    // read all it may.
    bool ReadMore(TStream& stream, size_t hint) {
        const size_t count = std::min(std::max(hint, MinReadBytes), MaxHeaderBytes - ReadTotal);
        if (count == 0) return false;
        const size_t kept = Bytes.size();
        Bytes.resize(kept + count);
        const size_t read = ReadUpTo(stream, Bytes.data() + kept, count);
        Bytes.resize(kept + read);
        ReadTotal += read;
        AtEnd = read < count;
        return true;
    }
};

}  // namespace

std::optional<TPictureHeader> ProbeJxlHeader(TStream& stream) {
    JxlDecoderPtr decoder = MakeJxlDecoder(JXL_DEC_BASIC_INFO);
    TProbeInput input;
    while (input.ReadMore(stream, JxlDecoderSizeHintBasicInfo(decoder.get()))) {
        if (JxlDecoderSetInput(decoder.get(), input.Bytes.data(), input.Bytes.size()) != JXL_DEC_SUCCESS)
            return std::nullopt;
        if (input.AtEnd) JxlDecoderCloseInput(decoder.get());
        const JxlDecoderStatus status = JxlDecoderProcessInput(decoder.get());
        const size_t unread = JxlDecoderReleaseInput(decoder.get());
        if (status == JXL_DEC_BASIC_INFO) {
            JxlBasicInfo info;
            if (JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS) return std::nullopt;
            return TPictureHeader{info.xsize, info.ysize};
        }
        if (status != JXL_DEC_NEED_MORE_INPUT || input.AtEnd) return std::nullopt;
        input.Bytes.erase(input.Bytes.begin(), input.Bytes.end() - static_cast<ptrdiff_t>(unread));
    }
    return std::nullopt;
}
