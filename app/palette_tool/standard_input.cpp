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
#include "pictures/tiff/imaging.h"

namespace {

const char* ExtensionOf(imaging::ContainerFormat format) {
    switch (format) {
    case imaging::ContainerFormat::Bmp: return ".bmp";
    case imaging::ContainerFormat::Png: return ".png";
    case imaging::ContainerFormat::Jpeg: return ".jpg";
    case imaging::ContainerFormat::Gif: return ".gif";
    case imaging::ContainerFormat::Tiff: return ".tif";
    case imaging::ContainerFormat::Other: break;
    }
    return "";
}

}  // namespace

TStandardInputCopy::TStandardInputCopy() {
    // Enough for the longest signature the sniffer knows (PNG's 8 bytes).
    std::array<uint8_t, 16> head{};
    const size_t headSize = ReadFully(STDIN_FILENO, head.data(), head.size());
    const std::string extension =
        ExtensionOf(imaging::SniffContainerFormat(std::span<const uint8_t>(head.data(), headSize)));
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("tintwright-standard-input-XXXXXX" + extension)).string();
    const int file = ::mkstemps(pattern.data(), static_cast<int>(extension.size()));
    if (file < 0) RaiseInOutError(errno);
    FPath = pattern;
    FCleanupSlot = RegisterInterruptCleanup(FPath);
    try {
        WriteFully(file, head.data(), headSize);
        CopyToEnd(STDIN_FILENO, file);
    } catch (...) {
        ::close(file);
        Remove();
        throw;
    }
    if (::close(file) != 0) {
        const int error = errno;
        Remove();
        RaiseInOutError(error);
    }
}

TStandardInputCopy::~TStandardInputCopy() { Remove(); }

void TStandardInputCopy::Remove() {
    if (FPath.empty()) return;
    ::unlink(FPath.c_str());
    if (FCleanupSlot >= 0) UnregisterInterruptCleanup(FCleanupSlot);
    FPath.clear();
}
