#include "fuzz/roads.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/core/palette_job.h"
#include "base/exception.h"
#include "base/stream.h"
#include "fuzz/memory_io_handler.h"
#include "net/http/http.h"
#include "pictures/bitmap.h"
#include "pictures/gdi/gdi.h"
#include "pictures/formats/picture_formats.h"
#include "pixels/bitmap32.h"

namespace {

constexpr int PictureRoadLimitLog2 = 24;

// With the instrumentation on top, converting a picture costs about 250 ns a
// pixel, so a tiny file declaring a legal four-million-pixel frame takes a
// second. Past this size the picture roads stop after loading; loading
// itself must stay cheap for any size.
constexpr int64_t MaxConvertedPixels = int64_t{1} << 20;

// The palette tool's roads over the same input: a reader whose direct
// decoder takes the data must give what the window's road converted, and
// must not take what that road refused. `expected` is null when that road
// refused the input or stopped short of converting it. `decode` fills the
// pixels through one of the decoder's two roads and says whether it took
// the picture.
template <class Decode>
void RunDecoderRoad(const TPictureFormat& format, const uint8_t* data, size_t size, const TBitmap32* expected,
                    bool refused, Decode decode) {
    if (!format.OpenDirect) return;
    TMemoryStream stream(std::vector<uint8_t>(data, data + size));
    std::vector<uint32_t> pixels;
    try {
        const std::unique_ptr<TDirectDecoder> decoder = format.OpenDirect(stream);
        if (!decoder || int64_t{decoder->Width()} * decoder->Height() > MaxConvertedPixels) return;
        if (!decode(*decoder, pixels)) return;
    } catch (const Exception&) {
        // Where the window's road converted the picture, this one must too.
        if (expected) std::abort();
        return;
    }
    if (refused) std::abort();
    if (expected && (pixels.size() != size_t(expected->Width()) * size_t(expected->Height()) ||
                     !std::equal(pixels.begin(), pixels.end(), expected->Bits())))
        std::abort();
}

// Into a buffer of the whole picture; rows told as they are finished never
// run past the picture.
bool DecodeIntoBuffer(TDirectDecoder& decoder, std::vector<uint32_t>& pixels) {
    pixels.assign(size_t(decoder.Width()) * size_t(decoder.Height()), 0);
    TDecodeProgress progress;
    decoder.DecodeInto(pixels.data(), &progress);
    if (progress.Rows() < 0 || progress.Rows() > decoder.Height()) std::abort();
    return true;
}

// A batch of rows at a time, without a buffer of the picture.
bool DecodeInRows(TDirectDecoder& decoder, std::vector<uint32_t>& pixels) {
    return decoder.DecodeRows(
        [&pixels](const uint32_t* rows, size_t count) { pixels.insert(pixels.end(), rows, rows + count); });
}

// The palette job over what the window's road converted, in one of the four
// orders, writing nothing: counting, sampling and ordering fuzzed colours.
// Small pictures only: sorting a million fuzzed colours under the
// instrumentation would pass the slow-input bound. A converted picture with
// pixels always has a palette, so a failure here is a finding; one without
// (a GIF whose screen holds no frame) gets the message of nothing to count.
constexpr int64_t MaxPalettePixels = int64_t{1} << 16;

void RunPaletteRoad(const TBitmap32& bmp32, size_t size) {
    if (bmp32.Width() <= 0 || bmp32.Height() <= 0 || bmp32.Bits() == nullptr) return;
    if (int64_t{bmp32.Width()} * bmp32.Height() > MaxPalettePixels) return;
    TPaletteRequest request;
    request.Pixels = &bmp32;
    request.Outputs = {};
    request.Order = static_cast<TPaletteOrder>(size % 4);
    if (!RunPaletteJob(request).Succeeded()) std::abort();
}

// Every frame of an animation, where the row reads frames: never more frames
// than announced, and frame 0 the picture the window's road converted. Small
// animations only, all frames together.
void RunFramesRoad(const TPictureFormat& format, const uint8_t* data, size_t size, const TBitmap32* expected) {
    if (!format.ReadFrames) return;
    TMemoryStream stream(std::vector<uint8_t>(data, data + size));
    int64_t announced = 0, handed = 0;
    TFrameSink sink;
    sink.Begin = [&](const TAnimationExtent& extent) {
        if (extent.Frames * extent.Width * extent.Height > MaxConvertedPixels) throw EAbort("");
        announced = extent.Frames;
    };
    sink.Frame = [&](const TBitmap& frame) {
        TBitmap32 bmp32;
        bmp32.Assign(&frame);
        if (++handed > announced) std::abort();
        if (handed == 1 && expected &&
            (bmp32.Width() != expected->Width() || bmp32.Height() != expected->Height() ||
             !std::equal(bmp32.Bits(), bmp32.Bits() + size_t(bmp32.Width()) * size_t(bmp32.Height()),
                         expected->Bits())))
            std::abort();
    };
    try {
        format.ReadFrames(stream, sink);
    } catch (const Exception&) {
        // Later frames may be refused where the first was not.
    }
}

void RunPictureRoad(const TPictureFormat& format, const uint8_t* data, size_t size) {
    const std::unique_ptr<TGraphic> picture = format.Create();
    TMemoryStream stream(std::vector<uint8_t>(data, data + size));
    TBitmap decodedBitmap;
    TBitmap32 bmp32;
    bool converted = false, refused = false;
    try {
        picture->LoadFromStream(stream);
        const int64_t pixels = int64_t{picture->Width()} * picture->Height();
        if (picture->Width() > 0 && picture->Height() > 0 && pixels <= MaxConvertedPixels) {
            decodedBitmap.Assign(picture.get());
            bmp32.Assign(&decodedBitmap);
            converted = true;
        }
    } catch (const Exception&) {
        // A clean refusal with a message: what bad input must get.
        refused = true;
    }
    RunDecoderRoad(format, data, size, converted ? &bmp32 : nullptr, refused, DecodeIntoBuffer);
    RunDecoderRoad(format, data, size, converted ? &bmp32 : nullptr, refused, DecodeInRows);
    RunFramesRoad(format, data, size, converted ? &bmp32 : nullptr);
    if (converted) RunPaletteRoad(bmp32, size);
}

std::string LowerCase(std::string text) {
    for (char& character : text)
        if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
    return text;
}

// The reader is chosen by the file's signature, so that every suite's files
// are seeds as they are; every bitmap is refused (PrepareFuzzRoad), so
// loading ends after the headers, at the first pixel block.
void HeadersRoad(const uint8_t* data, size_t size) {
    const TPictureFormat* format = FormatForContent(std::span<const uint8_t>(data, size));
    if (!format) return;
    const std::unique_ptr<TGraphic> picture = format->Create();
    TMemoryStream stream(std::vector<uint8_t>(data, data + size));
    try {
        picture->LoadFromStream(stream);
    } catch (const Exception&) {}
    try {
        stream.SetPosition(0);
        format->Probe(stream);
    } catch (const Exception&) {}
}

// The first byte picks how many bytes each receive hands over, so that lines
// and chunks also arrive split at every place. Two requests: the second
// reuses a kept connection or reads what follows as a fresh answer.
void HttpRoad(const uint8_t* data, size_t size) {
    if (size == 0) return;
    const size_t chunkSize = data[0] == 0 ? 65536 : data[0];
    TIdHTTP http;
    http.SetIOHandler(std::make_shared<TMemoryIOHandler>(data + 1, size - 1, chunkSize));
    for (int request = 0; request < 2; ++request) {
        try {
            http.Get("http://example.test/Softwares/Version.txt");
        } catch (const Exception&) {}
    }
}

struct TNamedRoad {
    std::string Name;
    TFuzzRoad Road;
};

// One picture road a row of the format table, then the others.
const std::vector<TNamedRoad>& Roads() {
    static const std::vector<TNamedRoad> roads = [] {
        std::vector<TNamedRoad> list;
        for (const TPictureFormat& format : PictureFormats())
            list.push_back({LowerCase(format.Name),
                            [&format](const uint8_t* data, size_t size) { RunPictureRoad(format, data, size); }});
        list.push_back({"http", HttpRoad});
        list.push_back({"headers", HeadersRoad});
        return list;
    }();
    return roads;
}

}  // namespace

TFuzzRoad FuzzRoad(const std::string& target) {
    for (const TNamedRoad& road : Roads())
        if (target == road.Name) return road.Road;
    return {};
}

const std::vector<std::string>& FuzzTargets() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const TNamedRoad& road : Roads()) list.push_back(road.Name);
        return list;
    }();
    return names;
}

void PrepareFuzzRoad(const std::string& target) {
    const bool headers = target == "headers";
    gdi::SetPixelLimitLog2(headers ? gdi::FullPixelLimitLog2 : PictureRoadLimitLog2);
    gdi::SetAllocationCeiling(headers ? 1 : 0);  // nothing above a single pixel
}
