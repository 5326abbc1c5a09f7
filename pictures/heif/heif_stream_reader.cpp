/*
 * Adapts a TStream to libheif's reader callbacks, so that a context reads boxes on demand instead
 * of the whole file. The constructor records where the stream stands and how many bytes remain.
 * Every callback then works in positions relative to that start, so libheif sees a file that
 * begins at the stream's position and is FSize bytes long. The reader itself is libheif's user
 * data, which is why it cannot be copied and must outlive the context it reads into.
 */
#include "pictures/heif/heif_stream_reader.h"

#include <algorithm>
#include <exception>

namespace {

// Turns libheif's user data back into the reader that ReadInto passed as `this`.
THeifStreamReader& Reader(void* userData) { return *static_cast<THeifStreamReader*>(userData); }

}  // namespace

THeifStreamReader::THeifStreamReader(TStream& stream)
    : FStream(stream), FStart(stream.Position()), FSize(std::max<int64_t>(0, stream.Remaining())) {}

heif_error THeifStreamReader::ReadInto(heif_context& context) {
    return heif_context_read_from_reader(&context, &Functions, this, nullptr);
}

// Called from C: nothing may pass through libheif, so every failure of the
// stream is a failed call. 0 is success.
const heif_reader THeifStreamReader::Functions = {
    .reader_api_version = 1,
    .get_position = [](void* userData) -> int64_t {
        THeifStreamReader& reader = Reader(userData);
        try {
            // The position is relative to FStart; -1 tells libheif that the position is unknown.
            return reader.FStream.Position() - reader.FStart;
        } catch (const std::exception&) {
            return -1;
        }
    },
    .read = [](void* data, size_t size, void* userData) -> int {
        try {
            // A short read counts as a failure: asking for 8 bytes when only 5 remain returns 1.
            return ReadUpTo(Reader(userData).FStream, data, size) == size ? 0 : 1;
        } catch (const std::exception&) {
            return 1;
        }
    },
    .seek = [](int64_t position, void* userData) -> int {
        THeifStreamReader& reader = Reader(userData);
        // With FSize 1000, position 1000 (the end) is accepted and 1001 is refused without
        // touching the stream.
        if (position < 0 || position > reader.FSize) return 1;
        try {
            reader.FStream.SetPosition(reader.FStart + position);
            return 0;
        } catch (const std::exception&) {
            return 1;
        }
    },
    // The file does not grow while it is read.
    .wait_for_file_size =
        [](int64_t targetSize, void* userData) {
            // Because the size is fixed, the only answers are that the size is reached or that it
            // lies beyond the end of the file.
            return targetSize <= Reader(userData).FSize ? heif_reader_grow_status_size_reached
                                                        : heif_reader_grow_status_size_beyond_eof;
        },
};
