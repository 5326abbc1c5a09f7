// The palette tool's threads: jobs and the work inside them (the PNG rows
// and pages, the sort, the text blocks) never busy more threads than the
// budget, give the same files on any budget, and a job alone lends the
// slots it does not use.

#include <atomic>
#include <thread>

#include "app/palette_tool/batch.h"
#include "tests/app/palette_tool/palette_tool_support.h"
#include "tests/pictures/png/png_test_files.h"

namespace {

// 1600 x 1400 opaque 8-bit RGB: past the size where pages are made ready
// ahead (8 MiB of 32-bit pixels), with 150,001 colours, so that the sort
// and the text each have enough to share between two threads.
void WriteLargePng(const fs::path& path) {
    constexpr uint32_t Width = 1600, Height = 1400;
    TBytes raw;
    raw.reserve(size_t{Height} * (1 + 3 * Width));
    for (uint32_t y = 0; y < Height; ++y) {
        raw.push_back(0);
        for (uint32_t x = 0; x < Width; ++x) {
            // Odd multiples are distinct modulo 2^24: one colour per index.
            const uint32_t colour = ((x * 131 + y * 977) % 150001) * 0x9E3779B1u & 0xFFFFFF;
            raw.insert(raw.end(), {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)});
        }
    }
    const TBytes file = PngFile(IhdrData(Width, Height, 8, 2), {IdatChunks(raw)});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), long(file.size()));
}

size_t ThreadsOfThisProcess() {
    return size_t(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

// The most threads this process had while `run` ran, the sampler's own
// among them.
template <class Run>
size_t MostThreadsDuring(const Run& run) {
    std::atomic<bool> done{false};
    std::atomic<size_t> most{0};
    std::thread sampler([&] {
        while (!done) {
            most = std::max<size_t>(most, ThreadsOfThisProcess());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    run();
    done = true;
    sampler.join();
    return most;
}

class ToolThreads : public PaletteTool {
protected:
    TToolOptions Options(const std::vector<std::string>& pictures, const char* folder) const {
        fs::create_directories(FFolder / folder);
        TToolOptions options;
        options.OutputDirectory = (FFolder / folder).string();
        for (const std::string& picture : pictures) options.Pictures.push_back((FFolder / picture).string());
        options.JsonSummary = true;
        return options;
    }
    void ExpectSameFiles(const char* folder, const char* other) const {
        for (const auto& entry : fs::recursive_directory_iterator(FFolder / folder)) {
            if (!entry.is_regular_file()) continue;
            const fs::path relative = fs::relative(entry.path(), FFolder / folder);
            EXPECT_TRUE(Read(entry.path()) == Read(FFolder / other / relative)) << relative;
        }
    }
};

}  // namespace

TEST_F(ToolThreads, TwoJobsOnTwoSlotsLendNothingAndWriteWhatOneThreadWrites) {
    WriteLargePng(FFolder / "a.png");
    fs::copy_file(FFolder / "a.png", FFolder / "b.png");
    fs::copy_file(FFolder / "a.png", FFolder / "c.png");
    TThreadBudget two(2);
    ASSERT_EQ(RunPictures(Options({"a.png", "b.png", "c.png"}, "two"), two), 0);
    EXPECT_EQ(two.Peak(), 2u) << "the two jobs ran at once, and nothing inside them beside them";
    TThreadBudget one(1);
    ASSERT_EQ(RunPictures(Options({"a.png", "b.png", "c.png"}, "one"), one), 0);
    EXPECT_EQ(one.Peak(), 1u);
    ExpectSameFiles("two", "one");
    EXPECT_TRUE(fs::exists(FFolder / "two/c/LuminosityValues.txt"));
}

TEST_F(ToolThreads, AJobAloneLendsItsSpareSlotAndStartsNoThreadWithoutOne) {
    WriteLargePng(FFolder / "a.png");
    const size_t before = ThreadsOfThisProcess();
    TThreadBudget one(1);
    const size_t most = MostThreadsDuring([&] { ASSERT_EQ(RunPictures(Options({"a.png"}, "one"), one), 0); });
    EXPECT_EQ(most, before + 1) << "a thread was started outside the budget";
    TThreadBudget two(2);
    ASSERT_EQ(RunPictures(Options({"a.png"}, "two"), two), 0);
    EXPECT_EQ(two.Peak(), 2u);
    ExpectSameFiles("two", "one");
}
