#include "base/exception.h"
#include "pictures/jxl/jxl_decoder.h"
#include "pictures/jxl/jxl_reader.h"

namespace {

// 8-bit RGBA whatever the file holds: libjxl rounds deeper samples, adds
// opaque alpha and repeats grey into red, green and blue.
constexpr JxlPixelFormat RgbaFormat{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};

[[noreturn]] void Damaged() { throw EInvalidGraphic("The JPEG XL picture is damaged or truncated"); }

class TJxlDecode {
public:
    explicit TJxlDecode(std::span<const uint8_t> file)
        : FDecoder(MakeJxlDecoder(JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE)) {
        if (JxlDecoderSetInput(FDecoder.get(), file.data(), file.size()) != JXL_DEC_SUCCESS) Damaged();
        // All the input is there: a file that wants more is truncated.
        JxlDecoderCloseInput(FDecoder.get());
    }

    TRgbaPixels Run() {
        for (;;) {
            switch (JxlDecoderProcessInput(FDecoder.get())) {
            case JXL_DEC_BASIC_INFO: ReadBasicInfo(); break;
            case JXL_DEC_NEED_IMAGE_OUT_BUFFER: SetOutput(); break;
            // With frames coalesced (libjxl's default) the first full image
            // is the first frame as shown.
            case JXL_DEC_FULL_IMAGE: return std::move(FPixels);
            case JXL_DEC_SUCCESS: throw EInvalidGraphic("The JPEG XL file holds no picture");
            default: Damaged();
            }
        }
    }

private:
    void ReadBasicInfo() {
        if (JxlDecoderGetBasicInfo(FDecoder.get(), &FInfo) != JXL_DEC_SUCCESS) Damaged();
        // Before libjxl allocates anything for the picture's frames.
        CheckRgbaSize(JxlFormatName, FInfo.xsize, FInfo.ysize);
        FHaveInfo = true;
    }

    // Allocated once a frame is there to fill it, not on the header's word
    // alone; every further request takes the same buffer.
    void SetOutput() {
        if (!FHaveInfo) Damaged();
        if (FPixels.Rgba.empty()) {
            FPixels = MakeRgbaPixels(JxlFormatName, FInfo.xsize, FInfo.ysize, FInfo.alpha_bits > 0);
            FPixels.Orientation = static_cast<int>(FInfo.orientation);
        }
        size_t size = 0;
        if (JxlDecoderImageOutBufferSize(FDecoder.get(), &RgbaFormat, &size) != JXL_DEC_SUCCESS ||
            size != FPixels.Rgba.size())
            Damaged();
        if (JxlDecoderSetImageOutBuffer(FDecoder.get(), &RgbaFormat, FPixels.Rgba.data(), size) != JXL_DEC_SUCCESS)
            Damaged();
    }

    JxlDecoderPtr FDecoder;
    JxlBasicInfo FInfo{};
    bool FHaveInfo = false;
    TRgbaPixels FPixels;
};

}  // namespace

TRgbaPixels DecodeJxl(std::span<const uint8_t> file) { return TJxlDecode(file).Run(); }
