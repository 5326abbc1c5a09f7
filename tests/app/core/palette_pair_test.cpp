// Two palette jobs writing into one folder at once: whichever ends last, the
// two files on disk must describe the same palette.

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/core/palette_job.h"

namespace fs = std::filesystem;

namespace {

// count distinct colours, each of its own luminosity.
std::unique_ptr<TBitmap32> Picture(int count) {
    auto picture = std::make_unique<TBitmap32>(count, 1);
    for (int i = 0; i < count; ++i) picture->Bits()[i] = 0xFF000000u | uint32_t(i) * 97u;
    return picture;
}

size_t TextLines(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::count(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>(), '\n');
}

int64_t BitmapRows(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    file.seekg(22);
    int32_t height = 0;
    file.read(reinterpret_cast<char*>(&height), sizeof height);
    return std::llabs(height);
}

}  // namespace

TEST(PaletteFilePair, ConcurrentRunsIntoOneFolderLeaveAPairFromOneRun) {
    const fs::path folder = fs::temp_directory_path() / ("tw_pair_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::atomic<int> ready{0};
        auto run = [&](int count) {
            const std::unique_ptr<TBitmap32> picture = Picture(count);
            TPaletteRequest request;
            request.Pixels = picture.get();
            request.Folder = folder.string();
            ++ready;
            while (ready < 2) std::this_thread::yield();
            EXPECT_TRUE(RunPaletteJob(request).Succeeded());
        };
        // Sizes alternate which run is the slower one.
        std::thread first(run, round % 2 ? 20000 : 45000);
        std::thread second(run, round % 2 ? 45000 : 20000);
        first.join();
        second.join();
        ASSERT_EQ(TextLines(folder / "LuminosityValues.txt"), BitmapRows(folder / "Palette.bmp"));
    }
    fs::remove_all(folder);
}
