// Several pictures in one run, the new formats through the tool, the JSON
// summary, and the paths named in failures.

#include <set>

#include "analysis/palette_outputs.h"
#include "app/core/source_loading.h"
#include "tests/analysis/swatch_readers.h"
#include "tests/app/palette_tool/palette_tool_support.h"

namespace {

// The bundled sample's path, passed through Quoted as the other paths these command lines name.
std::string Sunset() { return Quoted(std::string(TW_SOURCE_DIR) + "/samples/sunset.bmp"); }

// Only the bare names of the folder's direct entries are kept, in a set, so comparisons ignore the
// unspecified order in which directory_iterator lists them.
std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// The two files a run writes when no -f is given.
const std::set<std::string> DefaultPair = {"LuminosityValues.txt", "Palette.bmp"};

}  // namespace

// A file of 4096 'Z' bytes fails to decode, yet the other two pictures are still processed: each
// gets a folder named after its file's stem, and the failure only turns the exit status to 1.
TEST_F(PaletteTool, ThreePicturesOneBrokenGiveTwoFoldersAndExitOne) {
    std::ofstream(FFolder / "broken.bmp", std::ios::binary) << std::string(4096, '\x5A');
    const TRun run = Run("-o out --jobs 2 " + Sunset() + " broken.bmp " + Quoted(TestImage("bmpsuite/g/rgb24.bmp")));
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(FilesIn(FFolder / "out"), (std::set<std::string>{"sunset", "rgb24"}));
    EXPECT_EQ(FilesIn(FFolder / "out/sunset"), DefaultPair);
    EXPECT_EQ(FilesIn(FFolder / "out/rgb24"), DefaultPair);
    const std::string text = Read(FFolder / "out/sunset/LuminosityValues.txt");
    // 6163 lines are the 6162 colours plus the sample's zero tail, so the text file was written in
    // full while another job ran beside it.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6163) << "the whole file";
    EXPECT_EQ(run.Err, "tintwright-palette: broken.bmp: Bitmap image is not valid.\n");
    EXPECT_NE(run.Out.find("sunset.bmp: Distinct Colors: 6162\n"), std::string::npos) << run.Out;
    // 33 is the length of "Pictures: 2 of 3 done, 1 failed.\n", so the summary must be the very
    // last output.
    EXPECT_EQ(run.Out.substr(run.Out.size() - 33), "Pictures: 2 of 3 done, 1 failed.\n");

    // With nothing failing, the status is 0 even when the same picture is named twice.
    const TRun good = Run("-o out " + Sunset() + " " + Sunset());
    EXPECT_EQ(good.Status, 0);
    EXPECT_NE(good.Out.find("Pictures: 2 of 2 done, 0 failed."), std::string::npos);
}

// The stems clash. The first x.bmp keeps x and the second gets x-2. The file named x-2.bmp then
// finds x-2 taken and gets x-2-2.
TEST_F(PaletteTool, SameNamesGetNumberedFolders) {
    fs::create_directories(FFolder / "a");
    fs::create_directories(FFolder / "b");
    fs::copy_file(std::string(TW_SOURCE_DIR) + "/samples/sunset.bmp", FFolder / "a/x.bmp");
    fs::copy_file(TestImage("bmpsuite/g/rgb24.bmp"), FFolder / "b/x.bmp");
    fs::copy_file(TestImage("bmpsuite/g/pal8.bmp"), FFolder / "x-2.bmp");
    const TRun run = Run("-o out -j 1 a/x.bmp b/x.bmp x-2.bmp");
    ASSERT_EQ(run.Status, 0) << run.Err;
    // 122 + 12 × 6163 bytes is the size of the sample's palette, so out/x belongs to a/x.bmp.
    EXPECT_EQ(FilesIn(FFolder / "out"), (std::set<std::string>{"x", "x-2", "x-2-2"}));
    // Each folder holds its own picture's palette.
    EXPECT_EQ(Read(FFolder / "out/x/Palette.bmp").size(), 122u + 12 * 6163);
    EXPECT_NE(Read(FFolder / "out/x-2/Palette.bmp"), Read(FFolder / "out/x/Palette.bmp"));
}

// The two bytes "BM" cannot decode. With --json-summary, each picture yields one JSON line on
// standard output and the failure goes into that line's "error" field, so standard error stays
// empty.
TEST_F(PaletteTool, JsonSummaryLinesForScripts) {
    std::ofstream(FFolder / "bad \"q\".bmp", std::ios::binary) << "BM";
    // The single quotes keep the space and double quotes of the name as one argument for the
    // shell.
    const TRun run = Run("-o out --json-summary -f json,hex " + Sunset() + " 'bad \"q\".bmp'");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "");
    std::istringstream lines(run.Out);
    std::string line;
    int good = 0, bad = 0;
    while (std::getline(lines, line)) {
        swatch_readers::TJsonReader reader(line);
        const swatch_readers::TJson json = reader.Document();
        ASSERT_FALSE(reader.Failed()) << line;
        // An empty "error" field marks the picture that succeeded.
        if (json["error"].Text().empty()) {
            ++good;
            EXPECT_EQ(json["distinct"].Number(), 6162);
            EXPECT_EQ(json["width"].Number(), 320);
            ASSERT_EQ(json["written"].Array().size(), 2u);
            // -f json,hex writes two files, and the summary lists them as full paths in that
            // order.
            EXPECT_EQ(json["written"].Array()[1].Text(), (FFolder / "out/sunset/Palette.hex").string());
            EXPECT_GE(json["seconds"].Number(), 0);
        } else {
            ++bad;
            EXPECT_EQ(json["file"].Text(), "bad \"q\".bmp");
            EXPECT_EQ(json["path"].Text(), "bad \"q\".bmp");
        }
    }
    EXPECT_EQ(good, 1);
    EXPECT_EQ(bad, 1);
}

// A folder with the output file's name makes writing that file fail. The message names the path as
// given on the command line.
TEST_F(PaletteTool, WriteFailuresNameTheFile) {
    // A folder in the way of the text file.
    fs::create_directories(FFolder / "out/LuminosityValues.txt");
    const TRun run = Run("-o out " + Sunset());
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "tintwright-palette: out/LuminosityValues.txt: File access denied.\n");

    fs::create_directories(FFolder / "here/Palette.gpl");
    // The trailing slash of "here/" does not double the separator in the message.
    const TRun swatch = Run("--output-dir here/ -f gpl,hex " + Sunset());
    EXPECT_EQ(swatch.Status, 1);
    EXPECT_EQ(swatch.Err, "tintwright-palette: here/Palette.gpl: File access denied.\n");
    // One format failing does not stop the others.
    EXPECT_TRUE(fs::exists(FFolder / "here/Palette.hex")) << "the other format is still written";
}

TEST_F(PaletteTool, TooManyColoursForAcoFailsThatFormatOnly) {
    TBitmap32 picture;
    picture.SetSize(280, 250);
    // 280 × 250 gives 70000 pixels. i × 239 never exceeds 69999 × 239 = 16,729,761, which is below
    // 2^24, and distinct i give distinct products, so every pixel is a different opaque colour.
    for (int i = 0; i < 70000; ++i) picture.Bits()[i] = 0xFF000000 | static_cast<TColor32>(i * 239);
    picture.SaveToFile((FFolder / "many.bmp").string());
    const TRun run = Run("-o out -f aco,pal many.bmp");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err,
              "tintwright-palette: out/Palette.aco: An aco file holds at most 65,535 colours; this palette has "
              "70,000.\ntintwright-palette: warning: Palette.pal holds 70000 colours; many programs read at most 256 "
              "from a JASC-PAL file.\n");
    // The aco file, being over its limit, is not written at all. The pal file only earns a warning
    // on standard error, and the aco failure alone sets status 1.
    EXPECT_EQ(FilesIn(FFolder / "out"), (std::set<std::string>{"Palette.pal"}));
    EXPECT_EQ(swatch_readers::ReadPal(Read(FFolder / "out/Palette.pal")).size(), 70000u);
}

TEST_F(PaletteTool, EveryFileOfARunTakesTheOrder) {
    const TRun run = Run("-o out --sort count -f txt,bmp,png,hex " + Sunset());
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The text file, the bitmap and the PNG list the same colours in the same
    // order, with the usual layout.
    TBitmap decoded;
    TBitmap32 bitmap, png;
    LoadSourcePicture((FFolder / "out/Palette.bmp").string(), decoded, bitmap);
    LoadSourcePicture((FFolder / "out/Palette.png").string(), decoded, png);
    ASSERT_EQ(bitmap.Height(), 6163);
    ASSERT_EQ(png.Height(), 6163);
    std::istringstream text(Read(FFolder / "out/LuminosityValues.txt"));
    std::string line;
    // getline strips only the "\n" of each CRLF line, so every expected line ends in "\r".
    for (int row = 0; row < bitmap.Height() && std::getline(text, line); ++row) {
        const TColor32 color = bitmap.Pixel(0, row);
        const std::string rgb = "RGB(" + std::to_string(RedComponent(color)) + "," +
                                std::to_string(GreenComponent(color)) + "," + std::to_string(BlueComponent(color)) +
                                ")\r";
        ASSERT_EQ(line.substr(line.size() - rgb.size()), rgb) << row;
        // The readers may treat alpha differently; the colours must agree.
        ASSERT_EQ(png.Pixel(2, row) & 0xFFFFFF, color & 0xFFFFFF) << row;
    }
    const auto hex = swatch_readers::ReadHex(Read(FFolder / "out/Palette.hex"));
    // The hex list has 6162 entries, one fewer than the 6163 rows of the bitmap.
    ASSERT_EQ(hex.size(), 6162u);
    // The most frequent colour leads every file.
    EXPECT_EQ(hex[0].Red, RedComponent(bitmap.Pixel(0, 0)));
    EXPECT_EQ(hex[0].Blue, BlueComponent(bitmap.Pixel(0, 0)));
}
