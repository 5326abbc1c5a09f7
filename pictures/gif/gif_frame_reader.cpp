/*
 * Reads one GIF frame from a byte reader: any extensions, the image descriptor, an optional local
 * colour table and the LZW image data. The image data are either decoded into the frame's index
 * buffer or skipped. ReadFrame and SkipFrame share ReadFrameHead and differ only in the pixel
 * step; both grow the logical screen in `data` to hold a frame with pixel data. CorrectDescriptor
 * reads data's screen size, so a zero-sized frame takes the size the screen has when that frame is
 * read.
 */
#include "pictures/gif/gif_frame_reader.h"

#include <algorithm>
#include <new>

#include "pictures/gdi/gdi.h"
#include "pictures/gif/gif_errors.h"
#include "pictures/gif/gif_extensions.h"
#include "pictures/gif/gif_sub_blocks.h"
#include "pictures/gif/lzw_decoder.h"

namespace gif {

namespace {

constexpr int ExtensionIntroducer = '!';
constexpr int ImageSeparator = ',';
constexpr int Trailer = ';';
constexpr uint32_t MaxCoordinate = 65535;

#pragma pack(push, 1)
// Packed to the ten bytes of the descriptor as it lies in the file, so a single ReadExact fills
// it.
struct TImageDescriptorBytes {
    uint8_t Separator;
    uint8_t Left[2], Top[2], Width[2], Height[2];
    uint8_t PackedFields;
};
#pragma pack(pop)
static_assert(sizeof(TImageDescriptorBytes) == 10);

uint16_t Little16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

// Encoders in the wild write frames that wrap past 65535 or have no size;
// they are corrected rather than refused.
void CorrectDescriptor(TGIFImageDescriptor& descriptor, const TGIFData& data) {
    uint32_t right = uint32_t{descriptor.Left} + descriptor.Width;
    // Left 65000 with Width 1000 gives right 66000, so Width becomes 464, the part past the wrap.
    if (right > MaxCoordinate) descriptor.Width = static_cast<uint16_t>(right - 65536);
    uint32_t bottom = uint32_t{descriptor.Top} + descriptor.Height;
    if (bottom > MaxCoordinate) descriptor.Height = static_cast<uint16_t>(bottom - 65536);
    // Applied after the wrap, so a width that wraps to exactly 0, such as Left 536 with Width
    // 65000, also takes the screen's size.
    if (descriptor.Width == 0 || descriptor.Height == 0) {
        descriptor.Width = static_cast<uint16_t>(data.Width);
        descriptor.Height = static_cast<uint16_t>(data.Height);
    }
}

TGIFImageDescriptor ReadDescriptor(TByteReader& reader) {
    TImageDescriptorBytes bytes;
    reader.ReadExact(&bytes, sizeof bytes);
    if (bytes.Separator != ImageSeparator) throw GIFException(InvalidData);
    TGIFImageDescriptor descriptor;
    descriptor.Left = Little16(bytes.Left);
    descriptor.Top = Little16(bytes.Top);
    descriptor.Width = Little16(bytes.Width);
    descriptor.Height = Little16(bytes.Height);
    descriptor.PackedFields = bytes.PackedFields;
    return descriptor;
}

void DecodePixels(TByteReader& reader, TGIFFrame& frame, bool keepPixels) {
    int minimumCodeSize = reader.ReadByte();
    // A negative byte (end of input) or a code size above MaxMinimumCodeSize leaves the frame
    // without pixel data and its sub-blocks unread.
    if (minimumCodeSize < 0 || minimumCodeSize > MaxMinimumCodeSize) return;

    const TGIFImageDescriptor& descriptor = frame.Descriptor;
    // Refused before anything of the frame's size is allocated.
    if (!gdi::MayAllocatePixels(descriptor.Width, descriptor.Height, 8)) throw EOutOfMemory(OutOfMemory);
    if (keepPixels) {
        const TGIFGraphicControlExtension* control = frame.GraphicControl();
        // Pixels the LZW data never reach keep this index, so the rows a short stream leaves
        // unwritten are transparent where the frame has a transparent colour, and index 0
        // otherwise.
        uint8_t fill = control && control->Transparent() ? control->TransparentColorIndex : 0;
        try {
            frame.Pixels.assign(size_t{descriptor.Width} * descriptor.Height, fill);
        } catch (const std::bad_alloc&) {
            throw EOutOfMemory(OutOfMemory);
        }
    }
    frame.HasPixelData = true;

    // With keepPixels false, a null buffer is passed and Pixels stays empty.
    TLzwTarget target{keepPixels ? frame.Pixels.data() : nullptr, descriptor.Width, descriptor.Height,
                      descriptor.Interlaced()};
    TSubBlockInput input(reader);
    TLzwStop stop = DecodeLzw(minimumCodeSize, input, target);
    // An interlaced frame that ended early leaves its remaining data to the
    // block loop, which usually stops loading there.
    if (!descriptor.Interlaced() || stop == TLzwStop::Complete) input.SkipRest();
}

void GrowScreen(const TGIFFrame& frame, TGIFData& data) {
    const TGIFImageDescriptor& descriptor = frame.Descriptor;
    uint32_t right = uint32_t{descriptor.Left} + descriptor.Width;
    uint32_t bottom = uint32_t{descriptor.Top} + descriptor.Height;
    // Correction can still leave an edge past 65535: Left 65535 with Width 65535 is corrected to
    // Width 65534, whose right edge 131069 is refused here.
    if (right > MaxCoordinate || bottom > MaxCoordinate) throw GIFException(InvalidImageSize);
    // The screen only grows: a frame reaching past it enlarges data for later frames and for the
    // screen bitmap.
    data.Width = std::max(data.Width, static_cast<int>(right));
    data.Height = std::max(data.Height, static_cast<int>(bottom));
}

}  // namespace

TGIFColorTable ReadColorTable(TByteReader& reader, uint8_t packedFields) {
    uint8_t bytes[256 * 3];
    size_t entries = static_cast<size_t>(ColorTableEntries(packedFields));
    // The count comes from ColorTableEntries of the packed field, and the stack buffer holds 256
    // entries of three bytes.
    reader.ReadExact(bytes, entries * 3);
    TGIFColorTable table(entries);
    for (size_t i = 0; i < entries; ++i) table[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
    return table;
}

namespace {

// The frame's extensions and, unless the file ends or the trailer comes
// first, its descriptor and local colour table; true when the image data
// follow.
bool ReadFrameHead(TByteReader& reader, const TGIFData& data, TGIFFrame& frame) {
    while (reader.Peek() == ExtensionIntroducer) {
        reader.ReadByte();
        frame.Extensions.push_back(ReadExtension(reader));
    }
    int next = reader.Peek();
    // A zero byte or the end of input is treated like the trailer, giving a frame without a
    // descriptor.
    if (next == Trailer || next == 0 || next < 0) return false;

    frame.Descriptor = ReadDescriptor(reader);
    frame.HasDescriptor = true;
    CorrectDescriptor(frame.Descriptor, data);
    if (frame.Descriptor.HasLocalColorTable())
        frame.LocalColorTable = ReadColorTable(reader, frame.Descriptor.PackedFields);
    return true;
}

// The image data passed over as DecodePixels reads them when the decoder
// runs to their end.
void SkipPixels(TByteReader& reader, TGIFFrame& frame) {
    int minimumCodeSize = reader.ReadByte();
    if (minimumCodeSize < 0 || minimumCodeSize > MaxMinimumCodeSize) return;
    frame.HasPixelData = true;
    // The sub-blocks are passed over without decoding, so HasPixelData is set even when the data
    // would not decode.
    TSubBlockInput(reader).SkipRest();
}

}  // namespace

TGIFFrame ReadFrame(TByteReader& reader, TGIFData& data, bool keepPixels) {
    TGIFFrame frame;
    if (!ReadFrameHead(reader, data, frame)) return frame;
    DecodePixels(reader, frame, keepPixels);
    if (!frame.Empty()) GrowScreen(frame, data);
    return frame;
}

TGIFFrame SkipFrame(TByteReader& reader, TGIFData& data) {
    TGIFFrame frame;
    if (!ReadFrameHead(reader, data, frame)) return frame;
    SkipPixels(reader, frame);
    if (!frame.Empty()) GrowScreen(frame, data);
    return frame;
}

}  // namespace gif
