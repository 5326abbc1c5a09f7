// Each palette format of the writer table read back with the readers of
// swatch_readers.h, and a four-colour palette compared byte for byte with the
// files in golden/.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "analysis/color_table.h"
#include "analysis/palette_lists.h"
#include "app/core/palette_writers.h"
#include "base/exception.h"
#include "tests/analysis/swatch_readers.h"
#include "tests/support/file_bytes.h"

namespace fs = std::filesystem;
using namespace swatch_readers;

namespace {

// Reads the whole file so the text readers and the byte comparisons can take it as a string.
std::string ReadFileBytesAsString(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The seven formats WriteAll writes in turn; the golden test compares every one of them.
const std::string AllFormats[] = {"gpl", "ase", "aco", "pal", "hex", "csv", "json"};

// Each test gets its own folder; WriteAll refills FCounts on each call and adds the writers'
// messages to FErrors.
class SwatchFiles : public ::testing::Test {
protected:
    void SetUp() override {
        FFolder = fs::temp_directory_path() / ("tw_swatches_" + std::to_string(::getpid()));
        fs::create_directories(FFolder);
    }
    void TearDown() override { fs::remove_all(FFolder); }

    // Analyses the pixels and writes every format; returns the colours listed.
    TPaletteEntries WriteAll(const std::vector<TColor32>& pixels, int width,
                             const std::string& path = "pictures/p.png") {
        // The counts are taken again with a plain map, apart from TColorTable, so csv and json
        // counts are checked against an independent tally.
        FCounts.clear();
        for (TColor32 pixel : pixels) ++FCounts[pixel];
        TColorTable table(pixels.size(), TColorTable::TKeep::Counts);
        table.Add(pixels.data(), pixels.size());
        // The palette is ordered by luminosity, and the JSON check expects the order to read
        // "luminosity".
        const TPalette colors = OrderedPaletteLists(table, TPaletteOrder::Luminosity, true).Colors;
        // Height is pixel count divided by width: 8 pixels at width 4 give 2 rows, and 70000 at
        // width 280 give 250.
        const TSwatchSource source{path,
                                   fs::path(path).filename().string(),
                                   width,
                                   static_cast<int>(pixels.size()) / width,
                                   static_cast<int64_t>(table.Distinct()),
                                   TPaletteOrder::Luminosity};
        // An empty TPixelData goes in, so the content carries only the colours and the source.
        const TPixelData noPairs;
        const TPaletteContent content{noPairs, colors, source};
        TPaletteTarget target(FFolder.string(), {});
        for (const std::string& format : AllFormats) {
            // A writer's Exception is stored under its format and the loop goes on, so one failing
            // format does not stop the rest.
            try {
                WritePaletteRow(*FindPaletteWriter(format), content, target);
            } catch (const Exception& error) {
                FErrors[format] = error.Message();
            }
        }
        return colors.Entries;
    }
    // Every format is written to the fixed name Palette.<format> in the fixture folder.
    std::string File(const std::string& format) const {
        return (FFolder / (std::string("Palette.") + format)).string();
    }
    std::string Bytes(const std::string& format) const { return ReadFileBytesAsString(File(format)); }

    fs::path FFolder;
    std::map<TColor32, uint64_t> FCounts;  // counted plainly from the pixels
    std::map<std::string, std::string> FErrors;
};

// Alpha stays 255 unless withAlpha is set, because formats without alpha are expected to read back
// as opaque; the name stays empty.
TRgb RgbOf(TColor32 color, bool withAlpha) {
    TRgb rgb{RedComponent(color), GreenComponent(color), BlueComponent(color), 255, ""};
    if (withAlpha) rgb.Alpha = AlphaComponent(color);
    return rgb;
}

std::vector<TRgb> Expected(const TPaletteEntries& colors, bool withAlpha) {
    std::vector<TRgb> expected;
    for (const auto& entry : colors) expected.push_back(RgbOf(entry.Color, withAlpha));
    return expected;
}

// Every format read back holds the colours in order, and csv and json their
// counts; the formats without alpha hold red, green and blue.
void CheckAllFormats(const std::string& folderNote, const TPaletteEntries& colors,
                     const std::map<TColor32, uint64_t>& counts,
                     const std::function<std::string(const std::string&)>& bytes) {
    // Every failure below is tagged with the note, so a failure shows which palette it came from.
    SCOPED_TRACE(folderNote);
    // gpl, pal and ase are compared without alpha; hex keeps it.
    EXPECT_EQ(ReadGpl(bytes("gpl")), Expected(colors, false));
    EXPECT_EQ(ReadPal(bytes("pal")), Expected(colors, false));
    EXPECT_EQ(ReadHex(bytes("hex")), Expected(colors, true));
    EXPECT_EQ(ReadAse(bytes("ase")), Expected(colors, false));
    const auto rows = ReadCsv(bytes("csv"));
    // csv has a header row plus one row per colour.
    ASSERT_EQ(rows.size(), colors.size() + 1);
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"index", "hex", "red", "green", "blue", "alpha", "luminosity", "count"}));
    const std::string jsonText = bytes("json");
    TJsonReader reader(jsonText);
    const TJson json = reader.Document();
    // The document must parse before any of its fields are used.
    ASSERT_FALSE(reader.Failed());
    const auto& entries = json["colors"].Array();
    ASSERT_EQ(entries.size(), colors.size());
    for (size_t i = 0; i < colors.size(); ++i) {
        const TColor32 color = colors[i].Color;
        const auto& row = rows[i + 1];
        ASSERT_EQ(row.size(), 8u);
        EXPECT_EQ(row[0], std::to_string(i));
        // The colour is rotated left by 8 bits to match #rrggbbaa: 0x80FF0000 becomes 0xFF000080.
        EXPECT_EQ(std::stoul(row[1].substr(1), nullptr, 16), (color << 8 | color >> 24)) << "#rrggbbaa";
        EXPECT_EQ(row[5], std::to_string(AlphaComponent(color)));
        // The luminosity column has two decimals; the tolerance just over half a hundredth allows
        // halves that round up.
        EXPECT_NEAR(std::stod(row[6]), colors[i].Luminosity, 0.0051);  // halves round up
        // Exactly two digits follow the decimal point, e.g. "12.50", not "12.5".
        EXPECT_EQ(row[6].find('.'), row[6].size() - 3);
        // counts.at throws if the listed colour never appeared among the pixels.
        EXPECT_EQ(std::stoull(row[7]), counts.at(color));
        const TJson& entry = entries[i];
        EXPECT_EQ(entry["hex"].Text(), row[1]);
        EXPECT_EQ(entry["a"].Number(), AlphaComponent(color));
        EXPECT_EQ(entry["r"].Number(), RedComponent(color));
        EXPECT_EQ(entry["count"].Number(), double(counts.at(color)));
    }
}

}  // namespace

TEST_F(SwatchFiles, AlphaColoursReadBack) {
    // 8 pixels at width 4 make 2 rows; 0x80FF0000 appears twice, so seven colours remain.
    const TPaletteEntries colors =
        WriteAll({0x80FF0000, 0xFFFF0000, 0x00000000, 0x40123456, 0xFF000000, 0x80FF0000, 0x01ABCDEF, 0xFFFFFFFF}, 4);
    // 0x00000000 and 0xFF000000 differ only in alpha, so they are listed as two colours.
    ASSERT_EQ(colors.size(), 7u);  // both blacks, each once
    EXPECT_TRUE(FErrors.empty());
    CheckAllFormats("alpha", colors, FCounts, [&](const std::string& f) { return Bytes(f); });
    // aco is checked here, outside CheckAllFormats, because the seventy-thousand-colour case
    // cannot write it.
    EXPECT_EQ(ReadAco(Bytes("aco")), Expected(colors, false));
    // The first ASE swatch is named by its lower-case red, green and blue in hex.
    EXPECT_EQ(ReadAse(Bytes("ase"))[0].Name, "#ffffff");
}

TEST_F(SwatchFiles, SingleColourReadsBack) {
    // 12 pixels at width 3 make 4 rows of one colour counted 12 times.
    const TPaletteEntries colors = WriteAll(std::vector<TColor32>(12, 0xFF336699), 3);
    ASSERT_EQ(colors.size(), 1u);
    CheckAllFormats("single", colors, FCounts, [&](const std::string& f) { return Bytes(f); });
    EXPECT_EQ(ReadAco(Bytes("aco")), Expected(colors, false));
    EXPECT_EQ(colors[0].Count, 12u);
}

TEST_F(SwatchFiles, SeventyThousandColoursAreTooManyForAcoOnly) {
    std::vector<TColor32> pixels(70000);
    // The largest value, 69999 × 239 = 16,729,761, is below 2^24, so every pixel is a distinct
    // opaque colour.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000 | static_cast<TColor32>(i * 239);
    const TPaletteEntries colors = WriteAll(pixels, 280);
    ASSERT_EQ(colors.size(), 70000u);
    ASSERT_EQ(FErrors.count("aco"), 1u);
    EXPECT_NE(FErrors["aco"].find("65,535"), std::string::npos) << FErrors["aco"];
    EXPECT_FALSE(fs::exists(File("aco")));
    // Six files remain, seven formats minus aco; a seventh entry would be a temporary file left
    // behind by the failed aco write.
    EXPECT_EQ(std::distance(fs::directory_iterator(FFolder), fs::directory_iterator()), 6) << "no temporary file";
    EXPECT_EQ(FErrors.size(), 1u);
    CheckAllFormats("70000", colors, FCounts, [&](const std::string& f) { return Bytes(f); });

    // One colour fewer than the limit still fits.
    pixels.resize(65535);
    // 65535 pixels at width 65535 form a single row, and this time aco is written.
    WriteAll(pixels, 65535);
    EXPECT_EQ(ReadAco(Bytes("aco")).size(), 65535u);
}

TEST_F(SwatchFiles, PictureNamesSurviveQuotesBackslashesAndOtherBytes) {
    // The first name is valid UTF-8 with quotes and a backslash; the second holds a tab, a newline
    // and two bytes outside UTF-8.
    for (const std::string& name :
         {std::string("say \"hi\" \\ caf\xC3\xA9 \xE2\x9C\x93.png"), std::string("tab\tnew\nline \xFF\xFE.png")}) {
        WriteAll({0xFF102030, 0xFF405060}, 2, "dir/" + name);
        const std::string jsonText = Bytes("json");
        EXPECT_TRUE(IsUtf8(jsonText));
        TJsonReader reader(jsonText);
        const TJson json = reader.Document();
        ASSERT_FALSE(reader.Failed()) << name;
        std::string gplName;
        ReadGpl(Bytes("gpl"), &gplName);
        EXPECT_TRUE(IsUtf8(gplName));
        // The second name comes back in JSON with each invalid byte replaced by U+FFFD, and in gpl
        // with its tab and newline also turned into spaces.
        if (IsUtf8(name) && name.find('\n') == std::string::npos) {
            EXPECT_EQ(json["source"].Text(), "dir/" + name);
            EXPECT_EQ(gplName, name);
        } else {
            EXPECT_EQ(json["source"].Text(), "dir/tab\tnew\nline \xEF\xBF\xBD\xEF\xBF\xBD.png");
            EXPECT_EQ(gplName, "tab new line \xEF\xBF\xBD\xEF\xBF\xBD.png");
        }
        EXPECT_EQ(json["distinct"].Number(), 2);
        EXPECT_EQ(json["width"].Number(), 2);
        EXPECT_EQ(json["order"].Text(), "luminosity");
    }
}

TEST_F(SwatchFiles, FourColoursMatchTheGoldenFiles) {
    // Opaque red, half-transparent green twice, blue, white.
    WriteAll({0xFFFF0000, 0x8000FF00, 0xFF0000FF, 0xFFFFFFFF, 0x8000FF00, 0xFFFF0000}, 3, "four colours.bmp");
    for (const std::string& format : AllFormats) {
        // The comparison is byte for byte, so any change in writer output, including the source
        // name, needs new golden files.
        const std::string golden = std::string(TW_SOURCE_DIR) + "/tests/analysis/golden/four_colors." + format;
        EXPECT_EQ(Bytes(format), ReadFileBytesAsString(golden)) << format;
    }
}
