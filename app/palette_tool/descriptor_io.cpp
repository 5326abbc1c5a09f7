/*
 * Loops around read and write until the whole count is moved, retrying EINTR and raising any other
 * error through RaiseInOutError. CopyToEnd chains the two through one buffer.
 */
#include "app/palette_tool/descriptor_io.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "analysis/in_out_error.h"

size_t ReadFully(int descriptor, uint8_t* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(descriptor, out + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) RaiseInOutError(errno);
        // A read of 0 bytes is the end of the input, so the count returned falls short of size
        // only there.
        if (got == 0) break;
        done += size_t(got);
    }
    return done;
}

void WriteFully(int descriptor, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) RaiseInOutError(errno);
        data += written;
        size -= size_t(written);
    }
}

void CopyToEnd(int from, int to) {
    // The buffer holds 65536 bytes. The copy ends when ReadFully returns 0, on the call after the
    // one that returned the last partial block.
    std::vector<uint8_t> buffer(size_t{1} << 16);
    while (const size_t got = ReadFully(from, buffer.data(), buffer.size())) WriteFully(to, buffer.data(), got);
}
