/*
 * Copies standard input into a temporary file whose extension lets the format readers pick it, and
 * removes that file when the object goes or an interrupt arrives. The constructor sniffs the first
 * bytes to choose the extension, writes those bytes first and then streams the rest, so nothing
 * taken from the pipe is lost.
 */
#include "app/palette_tool/standard_input.h"

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <span>

#include "analysis/in_out_error.h"
#include "app/palette_tool/descriptor_io.h"
#include "base/interrupt_cleanup.h"
#include "pictures/formats/picture_formats.h"

TStandardInputCopy::TStandardInputCopy() {
    // The copy is named with the extension of the format its first bytes
    // announce, so that the reader of that format takes it.
    std::array<uint8_t, SniffBytes> head{};
    // Short input gives fewer than SniffBytes bytes, and empty input gives zero, which matches no
    // format.
    const size_t headSize = ReadFully(STDIN_FILENO, head.data(), head.size());
    const TPictureFormat* format = FormatForContent(std::span<const uint8_t>(head.data(), headSize));
    const std::string extension = format ? format->Extensions.front() : "";
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("tintwright-standard-input-XXXXXX" + extension)).string();
    // The suffix length keeps the extension after the six X's; for ".png" it is 4.
    const int file = ::mkstemps(pattern.data(), static_cast<int>(extension.size()));
    if (file < 0) RaiseInOutError(errno);
    FPath = pattern;
    // The file is registered before any data is written, so an interrupt during the copy still
    // removes it.
    FCleanupSlot = RegisterInterruptCleanup(FPath);
    try {
        WriteFully(file, head.data(), headSize);
        CopyToEnd(STDIN_FILENO, file);
    } catch (...) {
        ::close(file);
        // A throwing constructor runs no destructor, so the file is removed here.
        Remove();
        throw;
    }
    if (::close(file) != 0) {
        // errno is saved before Remove, whose calls may overwrite it.
        const int error = errno;
        Remove();
        RaiseInOutError(error);
    }
}

TStandardInputCopy::~TStandardInputCopy() { Remove(); }

void TStandardInputCopy::Remove() {
    // Repeated calls do nothing, because the path is cleared after the first call.
    if (FPath.empty()) return;
    ::unlink(FPath.c_str());
    if (FCleanupSlot >= 0) UnregisterInterruptCleanup(FCleanupSlot);
    FPath.clear();
}
