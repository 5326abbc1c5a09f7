// The palette job: which path a failure names, which files a failure stops,
// and the steps it announces on the way.

#include "app/core/palette_job.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh folder under the temporary directory and a 2×2 picture filled from Colors
// before it runs.
class PaletteJob : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at once apart, and remove_all
        // clears whatever an earlier run with the same id left behind.
        FFolder = fs::temp_directory_path() / ("tw_job_" + std::to_string(::getpid()));
        fs::remove_all(FFolder);
        fs::create_directories(FFolder);
        // Colors holds exactly 2 × 2 entries, one per pixel of FPicture, so the copy fills the
        // whole picture.
        std::copy(std::begin(Colors), std::end(Colors), FPicture.Bits());
    }
    void TearDown() override { fs::remove_all(FFolder); }

    // Builds a request with only the pixels, the folder and the writers chosen from the format
    // names; everything else keeps its default.
    TPaletteResult Run(const std::vector<std::string>& formats) {
        TPaletteRequest request;
        request.Pixels = &FPicture;
        request.Folder = FFolder.string();
        request.Outputs = ChoosePaletteWriters(formats);
        return RunPaletteJob(request);
    }
    std::string In(const char* name) const { return (FFolder / name).string(); }

    // Two pixels are equal, so the picture has three distinct colours, the Distinct count the
    // tests expect.
    static constexpr TColor32 Colors[] = {0xFF102030, 0x80FFFFFF, 0xFF102030, 0xFF000000};
    TBitmap32 FPicture{2, 2};
    fs::path FFolder;
};

}  // namespace

TEST_F(PaletteJob, ThePairsBitmapFailingNamesItAndStopsThePicture) {
    // A directory standing where Palette.bmp goes makes writing that file fail with the system's
    // "Is a directory" message.
    fs::create_directory(In("Palette.bmp"));
    const TPaletteResult result = Run({"gpl", "bmp", "txt"});
    ASSERT_EQ(result.Failures.size(), 1u);
    EXPECT_EQ(result.Failures[0].Path, In("Palette.bmp"));
    EXPECT_NE(result.Failures[0].Message.find("Is a directory"), std::string::npos) << result.Failures[0].Message;
    EXPECT_TRUE(result.Failures[0].Error);
    // Counting is done before the failing write, so Distinct is still 3.
    EXPECT_EQ(result.Distinct, 3);
    // The text took its place; the pair is not reported as written.
    EXPECT_TRUE(fs::is_regular_file(In("LuminosityValues.txt")));
    EXPECT_TRUE(result.Written.empty());
    // gpl, requested first, is not on disk after the bitmap failed.
    EXPECT_FALSE(fs::exists(In("Palette.gpl")));
}

TEST_F(PaletteJob, AFormatFailingLeavesTheOthers) {
    // The same obstacle in front of the gpl file gives a fixed message instead of the system's
    // text.
    fs::create_directory(In("Palette.gpl"));
    const TPaletteResult result = Run({"gpl", "csv", "png"});
    ASSERT_EQ(result.Failures.size(), 1u);
    EXPECT_EQ(result.Failures[0].Path, In("Palette.gpl"));
    EXPECT_EQ(result.Failures[0].Message, "File access denied.");
    // Written lists png before csv although the request named csv first.
    EXPECT_EQ(result.Written, (std::vector<std::string>{In("Palette.png"), In("Palette.csv")}));
}

TEST_F(PaletteJob, AnnouncesEachStepAndEachFileOfThePair) {
    std::vector<std::string> phases;
    int64_t counted = -1;
    TPaletteRequest request;
    request.Pixels = &FPicture;
    // The "made" subfolder does not exist yet; CreateFolder lets the job create it.
    request.Folder = (FFolder / "made").string();
    request.CreateFolder = true;
    request.OnPhase = [&](const char* phase) { phases.push_back(phase); };
    request.OnCounted = [&](int64_t count) { counted = count; };
    // No Outputs are set, so only the text and bitmap pair is written, as the expected phases
    // show.
    const TPaletteResult result = RunPaletteJob(request);
    ASSERT_TRUE(result.Succeeded()) << result.Failures[0].Message;
    EXPECT_EQ(counted, 3);
    EXPECT_EQ(phases, (std::vector<std::string>{"Counting", "Sampling", "Sorting", "Writing LuminosityValues.txt",
                                                "Writing Palette.bmp"}));
    EXPECT_EQ(result.Written, (std::vector<std::string>{In("made/LuminosityValues.txt"), In("made/Palette.bmp")}));
}

TEST_F(PaletteJob, AnEmptyPictureFailsWithTheRequestsMessageAlone) {
    const TBitmap32 empty;
    TPaletteRequest request;
    request.Pixels = &empty;
    request.Folder = FFolder.string();
    const TPaletteResult result = RunPaletteJob(request);
    ASSERT_EQ(result.Failures.size(), 1u);
    EXPECT_EQ(result.Failures[0].Message, InvalidBitmap32Message);
    // Unlike the directory failure above, this failure carries no Error.
    EXPECT_FALSE(result.Failures[0].Error);
    // An invalid picture writes nothing at all into the folder.
    EXPECT_TRUE(fs::is_empty(FFolder));
}
