/*
 * Reads a run of IDAT chunks into one buffer and inflates it with a single libdeflate call.
 * InflateWholeImageData first checks the inflated size alone against the memory room. RunBytes
 * then walks the run by its lengths to learn the compressed total without reading any data. The
 * stream is rewound, and ReadRun copies and CRC-checks each chunk into a buffer of exactly that
 * total before it is inflated. Every failure, allocation included, returns nullopt rather than
 * raising.
 */
#include "pictures/png/png_whole_data.h"

#include <libdeflate.h>

#include <cstring>
#include <new>

#include "pictures/png/png_image_data_stream.h"

namespace {

constexpr uint8_t IdatName[4] = {'I', 'D', 'A', 'T'};

// The data bytes of the run of IDAT chunks from the stream's position (the
// data of the first, `length` bytes), walked by the chunks' lengths alone;
// nothing once they pass `limit`.
std::optional<uint64_t> RunBytes(TStream& stream, uint32_t length, uint64_t limit) {
    uint64_t total = 0;
    int64_t position = stream.Position();
    for (;;) {
        total += length;
        if (total > limit) return std::nullopt;
        // Skips this chunk's data and CRC, so that the next 8 bytes are the following chunk's
        // length and type.
        position += int64_t{length} + 4;  // the data and their CRC
        stream.SetPosition(position);
        uint8_t header[8];
        // A short read or any other chunk type ends the run; only IDAT data lengths are summed.
        if (ReadUpTo(stream, header, 8) != 8 || std::memcmp(header + 4, IdatName, 4) != 0) return total;
        length = ReadBigEndian32(header);
        position += 8;
    }
}

// The run's data, each chunk's CRC checked; false on a wrong CRC or a file
// that ends early. Leaves the stream after the run.
bool ReadRun(TStream& stream, uint32_t length, uint8_t* data, uint64_t total) {
    uint64_t done = 0;
    for (;;) {
        // The first test keeps writes inside the buffer sized by RunBytes even if this pass finds
        // larger lengths than the walk did.
        if (length > total - done || ReadUpTo(stream, data + done, length) != length) return false;
        uint8_t stored[4];
        if (ReadUpTo(stream, stored, 4) != 4) return false;
        // The CRC covers the chunk type followed by its data, starting from 0.
        uint32_t crc = libdeflate_crc32(0, IdatName, sizeof IdatName);
        crc = libdeflate_crc32(crc, data + done, length);
        if (crc != ReadBigEndian32(stored)) return false;
        done += length;
        // Stops at the total without reading another header, which leaves the stream just after
        // the last chunk's CRC.
        if (done == total) return true;
        uint8_t header[8];
        if (ReadUpTo(stream, header, 8) != 8 || std::memcmp(header + 4, IdatName, 4) != 0) return false;
        length = ReadBigEndian32(header);
    }
}

struct TDecompressorFree {
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

}  // namespace

bool WholeInflateFits(uint64_t compressedBytes, uint64_t inflatedBytes, uint64_t pictureBytes) {
    // For example, pictureBytes 400 gives room 500; 300 inflated bytes then allow up to 200
    // compressed ones.
    const uint64_t room = pictureBytes + pictureBytes / 4;
    // The subtraction runs only after the first test has passed, so it cannot wrap, and no sum is
    // formed that could overflow.
    return inflatedBytes <= room && compressedBytes <= room - inflatedBytes;
}

std::optional<TInflatedData> InflateWholeImageData(TStream& stream, uint32_t length, size_t size,
                                                   uint64_t pictureBytes) {
    if (!WholeInflateFits(0, size, pictureBytes)) return std::nullopt;
    const int64_t start = stream.Position();
    // This limit is the room left for compressed bytes; it cannot underflow because the check
    // above passed.
    const std::optional<uint64_t> total = RunBytes(stream, length, pictureBytes + pictureBytes / 4 - size);
    if (!total) return std::nullopt;
    stream.SetPosition(start);
    std::unique_ptr<uint8_t[]> compressed(new (std::nothrow) uint8_t[*total]);
    if (!compressed || !ReadRun(stream, length, compressed.get(), *total)) return std::nullopt;
    const std::unique_ptr<libdeflate_decompressor, TDecompressorFree> decompressor(libdeflate_alloc_decompressor());
    TInflatedData inflated{std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size]), size};
    if (!decompressor || !inflated.Bytes) return std::nullopt;
    size_t in = 0, out = 0;
    const libdeflate_result result = libdeflate_zlib_decompress_ex(decompressor.get(), compressed.get(), *total,
                                                                   inflated.Bytes.get(), size, &in, &out);
    // A stream that inflates to fewer than `size` bytes is refused here, as is one that fails to
    // decode.
    if (result != LIBDEFLATE_SUCCESS || out != size) return std::nullopt;
    return inflated;
}
