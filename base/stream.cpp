/*
 * Implements the byte streams. TStream's ReadBuffer and WriteBuffer call the virtual Read and
 * Write in a loop until every byte has moved, and they raise when a call returns zero, so a
 * subclass only has to report partial progress. TMemoryStream keeps its bytes in a vector, and a
 * write past the end grows that vector. TFileStream wraps a POSIX descriptor: it retries calls
 * interrupted by a signal and records the errno of any other failure in FLastErrno.
 * TAtomicFileWriter hands the descriptor of its TReplacementFile to a TFileStream that only
 * borrows it.
 */
#include "base/stream.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/exception.h"

namespace {

// The system's text for an error, without trailing blanks, line breaks or ".".
std::string SystemText(int error) {
    // Only the end is trimmed, so any run of blanks, line breaks and dots at the end goes while
    // dots inside the text stay.
    std::string text = std::strerror(error);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
        text.pop_back();
    return text;
}

// Opens a file for reading, or returns -1 with errno set. Only regular files
// are pictures: a FIFO would block the open (and then every read) until some
// other program writes into it, a device may never end. The open does not
// wait, and whatever is not a regular file is refused.
int OpenRegularFile(const std::string& fileName) {
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the fcntl step below
    // clears it once the file is known to be regular, so later reads block normally.
    const int descriptor = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return -1;
    struct stat status {};
    int error = 0;
    // Each check stores its failure in error because the close below may overwrite errno; errno is
    // set from error only after that close.
    if (::fstat(descriptor, &status) != 0)
        error = errno;
    else if (S_ISDIR(status.st_mode))
        error = EISDIR;
    else if (!S_ISREG(status.st_mode))
        error = EINVAL;
    else if (::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    if (error == 0) return descriptor;
    ::close(descriptor);
    errno = error;
    return -1;
}

}  // namespace

// Stops at the first zero return, which means the end of the stream or, for TFileStream, a failed
// read. Example: count 10 served as 4, then 6, gives 10; served as 4, then 0, gives 4.
size_t ReadUpTo(TStream& stream, void* buffer, size_t count) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    size_t total = 0;
    while (total < count) {
        const size_t read = stream.Read(bytes + total, count - total);
        if (read == 0) break;
        total += read;
    }
    return total;
}

// Unlike ReadUpTo, a zero return before count bytes have arrived is an error: asking for 8 bytes
// with 5 left consumes those 5 and then throws.
void TStream::ReadBuffer(void* buffer, size_t count) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        const size_t read = Read(bytes, count);
        if (read == 0) throw EReadError("Stream read error");
        bytes += read;
        count -= read;
    }
}

// A zero from Write counts as failure; TMemoryStream returns 0 only for a zero count, which this
// loop never passes.
void TStream::WriteBuffer(const void* buffer, size_t count) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    while (count > 0) {
        const size_t written = Write(bytes, count);
        if (written == 0) throw EWriteError("Stream write error");
        bytes += written;
        count -= written;
    }
}

size_t TMemoryStream::Read(void* buffer, size_t count) {
    // SetPosition allows any non-negative position, so a position at or past the end reads nothing
    // here instead of underflowing the subtraction below.
    if (FPosition >= Size()) return 0;
    const size_t available = static_cast<size_t>(Size() - FPosition);
    const size_t n = count < available ? count : available;
    std::memcpy(buffer, FData.data() + FPosition, n);
    FPosition += static_cast<int64_t>(n);
    return n;
}

size_t TMemoryStream::Write(const void* buffer, size_t count) {
    if (count == 0) return 0;
    // A position beyond the size leaves a gap that resize fills with zero bytes. Example: size 4,
    // position 10, writing 2 bytes gives size 12 with bytes 4 to 9 zero.
    const size_t end = static_cast<size_t>(FPosition) + count;
    if (end > FData.size()) FData.resize(end);
    std::memcpy(FData.data() + FPosition, buffer, count);
    FPosition = static_cast<int64_t>(end);
    return count;
}

// Negative positions clamp to 0; a position past the end is kept and takes effect on the next
// Write.
void TMemoryStream::SetPosition(int64_t position) { FPosition = position < 0 ? 0 : position; }

// Rewinds the source and copies Size() bytes from its start, whatever its position was; ReadBuffer
// throws if the source delivers fewer, and this stream then starts at 0.
void TMemoryStream::LoadFromStream(TStream& source) {
    source.SetPosition(0);
    const int64_t size = source.Size();
    FData.resize(static_cast<size_t>(size));
    if (size > 0) source.ReadBuffer(FData.data(), FData.size());
    FPosition = 0;
}

void TMemoryStream::Clear() {
    FData.clear();
    FData.shrink_to_fit();
    FPosition = 0;
}

TFileStream::TFileStream(const std::string& fileName, Mode mode) {
    if (mode == Mode::OpenRead) {
        // OpenRegularFile leaves EISDIR, EINVAL or the system's errno, and that errno becomes the
        // second part of the message.
        FDescriptor = OpenRegularFile(fileName);
        if (FDescriptor < 0)
            throw EFOpenError(
                Format("Cannot open file \"%s\". %s", ExpandFileName(fileName).c_str(), SystemText(errno).c_str()));
    } else {
        // Read-write, so the stream can be read back after writing; O_TRUNC empties an existing
        // file, and the process umask narrows 0666.
        FDescriptor = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (FDescriptor < 0)
            throw EFCreateError(
                Format("Cannot create file \"%s\". %s", ExpandFileName(fileName).c_str(), SystemText(errno).c_str()));
    }
}

TFileStream::~TFileStream() {
    // A borrowed descriptor stays open for its owner; Close sets the descriptor to -1, so a stream
    // closed by Close is not closed a second time here.
    if (FOwned && FDescriptor >= 0) ::close(FDescriptor);
}

size_t TFileStream::Read(void* buffer, size_t count) {
    for (;;) {
        // Retries only on EINTR; any other failure is stored in FLastErrno and reported as 0,
        // which ReadBuffer turns into EReadError.
        const ssize_t n = ::read(FDescriptor, buffer, count);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) {
            FLastErrno = errno;
            return 0;
        }
    }
}

size_t TFileStream::Write(const void* buffer, size_t count) {
    for (;;) {
        const ssize_t n = ::write(FDescriptor, buffer, count);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) {
            FLastErrno = errno;
            return 0;
        }
    }
}

int64_t TFileStream::Position() const { return ::lseek(FDescriptor, 0, SEEK_CUR); }

void TFileStream::SetPosition(int64_t position) {
    if (::lseek(FDescriptor, position, SEEK_SET) < 0) FLastErrno = errno;
}

int64_t TFileStream::Size() const {
    struct stat status {};
    // A failed fstat reads as size 0, so LoadFromStream then copies nothing.
    if (::fstat(FDescriptor, &status) != 0) return 0;
    return status.st_size;
}

void TFileStream::Close() {
    if (FDescriptor < 0) return;
    const int descriptor = FDescriptor;
    // The descriptor is cleared before syncing, so even when this method throws the destructor has
    // nothing left to close.
    FDescriptor = -1;
    // EINVAL or EROFS means the descriptor cannot be synced, as for a pipe or a read-only file
    // system, and is taken as success.
    const bool synced = ::fsync(descriptor) == 0 || errno == EINVAL || errno == EROFS;
    if (!synced) FLastErrno = errno;
    // The close runs even after a failed sync, so an owned descriptor is always released; when
    // both steps fail, FLastErrno keeps the close's errno.
    const bool closed = !FOwned || ::close(descriptor) == 0;
    if (!closed) FLastErrno = errno;
    if (!synced || !closed) throw EWriteError("Stream write error");
}

std::string ExpandFileName(const std::string& fileName) {
    // Absolute paths pass through unchanged; when the working directory cannot be read, the
    // relative name comes back as given. Example: "a.png" in /tmp gives "/tmp/a.png".
    if (!fileName.empty() && fileName.front() == '/') return fileName;
    char directory[PATH_MAX];
    if (::getcwd(directory, sizeof directory) == nullptr) return fileName;
    std::string result = directory;
    // The root directory's getcwd result already ends in '/', so no second slash is added.
    if (result.back() != '/') result += '/';
    return result + fileName;
}

namespace {

// The message names the target, not the temporary file; the returned descriptor is the one FStream
// borrows.
int CreateOrRaise(TReplacementFile& file, const std::string& target) {
    const int error = file.Create(target);
    if (error != 0)
        throw EFCreateError(Format("Cannot create file \"%s\". %s", target.c_str(), SystemText(error).c_str()));
    return file.Descriptor();
}

}  // namespace

// Members are initialized in declaration order: FTarget is expanded first, FFile is constructed
// before CreateOrRaise uses it, and FStream is built last from the descriptor it returns.
TAtomicFileWriter::TAtomicFileWriter(const std::string& fileName)
    : FTarget(ExpandFileName(fileName)), FStream(CreateOrRaise(FFile, FTarget)) {}

void TAtomicFileWriter::Flush() {
    if (FFile.Flush() != 0) throw EWriteError("Stream write error");
}

void TAtomicFileWriter::Commit() {
    if (FFile.Commit() != 0) throw EWriteError("Stream write error");
}
