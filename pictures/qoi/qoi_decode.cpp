#include <algorithm>
#include <array>

#include "base/exception.h"
#include "pictures/qoi/qoi_header.h"
#include "pictures/qoi/qoi_operations.h"
#include "pictures/qoi/qoi_reader.h"

namespace {

constexpr std::array<uint8_t, QoiEndMarkerSize> EndMarker{0, 0, 0, 0, 0, 0, 0, 1};
// The most pixels one byte of operations can stand for: a run.
constexpr int64_t MaxPixelsPerByte = 62;

[[noreturn]] void Truncated() { throw EInvalidGraphic("The QOI picture is truncated"); }

// A run of 62 pixels is the longest an operation byte covers: a file too
// short to describe its pixels that way is refused before they are
// allocated.
void CheckDataCanHold(const TQoiHeader& header, size_t fileSize) {
    if (fileSize < QoiHeaderSize + QoiEndMarkerSize) Truncated();
    const auto operationBytes = static_cast<int64_t>(fileSize - QoiHeaderSize - QoiEndMarkerSize);
    if (int64_t{header.Width} * header.Height > operationBytes * MaxPixelsPerByte) Truncated();
}

void MakeOpaque(std::vector<uint8_t>& rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

}  // namespace

TRgbaPixels DecodeQoi(std::span<const uint8_t> file) {
    const std::optional<TQoiHeader> header = ReadQoiHeader(file);
    if (!header) {
        if (file.size() < QoiHeaderSize) Truncated();
        throw EInvalidGraphic("The QOI header is damaged");
    }
    CheckRgbaSize(QoiFormatName, header->Width, header->Height);
    CheckDataCanHold(*header, file.size());
    TRgbaPixels pixels = MakeRgbaPixels(QoiFormatName, header->Width, header->Height, header->Channels == 4);
    const std::span<const uint8_t> data = file.subspan(QoiHeaderSize);
    const size_t end = ExpandQoiOperations(data, pixels.Rgba);
    // The marker must follow the last operation: a file damaged or cut
    // after its last pixel is told, not taken as whole.
    if (data.size() - end < EndMarker.size() || !std::equal(EndMarker.begin(), EndMarker.end(), data.begin() + end))
        throw EInvalidGraphic("The QOI picture is damaged: its end marker is missing");
    // A 3-channel file may still set alpha (its RGBA operations, an index
    // slot never filled): it only feeds the index, the picture is opaque.
    if (!pixels.HasAlpha) MakeOpaque(pixels.Rgba);
    return pixels;
}
