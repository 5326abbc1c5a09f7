// "-" for the standard streams, an output folder made on request, and the
// warning for a JASC-PAL file longer than most readers take.

#include <stdlib.h>

#include <optional>

#include "tests/app/palette_tool/palette_tool_support.h"

namespace {

// The path comes back already passed through Quoted, so it can be pasted straight into a Run
// argument line.
std::string Sunset() { return Quoted(std::string(TW_SOURCE_DIR) + "/samples/sunset.bmp"); }

// This is the expected standard error text whenever a JASC-PAL palette of sunset.bmp's 6162
// colours is written. The name stays Palette.pal even when the palette goes to standard output
// (see the "-o -" checks below).
const std::string LongPalWarning =
    "tintwright-palette: warning: Palette.pal holds 6162 colours; many programs read at most 256 from a "
    "JASC-PAL file.\n";

// A temporary folder of the test's own for the tool while it lives, to see
// that nothing is left in it.
class TOwnTemporaryFolder {
public:
    // The folder is made before TMPDIR points at it, and the old value is saved first, so that the
    // tool started from this process works in a folder that exists and is the test's own.
    explicit TOwnTemporaryFolder(const fs::path& folder) : FFolder(folder) {
        // When getenv returns null, FPrevious stays empty, so the destructor unsets TMPDIR rather
        // than setting it to an empty value.
        if (const char* previous = ::getenv("TMPDIR")) FPrevious = previous;
        fs::create_directories(folder);
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TOwnTemporaryFolder() {
        if (FPrevious)
            ::setenv("TMPDIR", FPrevious->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    // The constructor made the folder, so fs::is_empty has a folder to look at for as long as this
    // object lives.
    bool Empty() const { return fs::is_empty(FFolder); }

private:
    fs::path FFolder;
    // An empty optional means TMPDIR was unset before.
    std::optional<std::string> FPrevious;
};

}  // namespace

// Each text format is first written to a file under out, which serves as the reference for the "-o
// -" run. That file is then removed, so the later exists checks can show the piped run wrote
// nothing.
TEST_F(PaletteTool, DashOutputSendsTheOneTextFileToStandardOutput) {
    const TOwnTemporaryFolder temporary(FFolder / "tmp");
    for (const char* format : {"hex", "gpl", "pal", "csv", "json", "txt"}) {
        const TRun file = Run(std::string("-o out -f ") + format + " " + Sunset());
        ASSERT_EQ(file.Status, 0) << format << ": " << file.Err;
        const std::string name =
            std::string(format) == "txt" ? "LuminosityValues.txt" : "Palette." + std::string(format);
        const std::string expected = Read(FFolder / "out" / name);
        fs::remove(FFolder / "out" / name);

        const TRun piped = Run(std::string("-f ") + format + " -o - " + Sunset());
        EXPECT_EQ(piped.Status, 0) << format;
        // EXPECT_TRUE on == rather than EXPECT_EQ, so a mismatch prints only the two sizes and not
        // the whole palette.
        EXPECT_TRUE(piped.Out == expected) << format << ": " << piped.Out.size() << " bytes, not " << expected.size();
        // The count line, which would spoil the palette, on standard error;
        // and no file left anywhere.
        EXPECT_EQ(piped.Err, "Distinct Colors: 6162\n" + (std::string(format) == "pal" ? LongPalWarning : ""))
            << format;
        EXPECT_FALSE(fs::exists(FFolder / "out" / name)) << format;
        EXPECT_FALSE(fs::exists(FFolder / name)) << format;
        EXPECT_TRUE(temporary.Empty()) << format;
    }
}

// Each row is a command line that "-o -" or a second "-" must refuse. The tool exits with status
// 2, prints nothing on standard output, and gives the problem followed by the help hint.
TEST_F(PaletteTool, DashOutputRefusesWhatCannotGoThroughOnePipe) {
    const struct {
        std::string Arguments, Problem;
    } cases[] = {
        {"-o - " + Sunset(), "'-o -' takes a text format; bmp is binary"},
        {"-f png -o - " + Sunset(), "'-o -' takes a text format; png is binary"},
        {"-f hex,aco -o - " + Sunset(), "'-o -' takes a text format; aco is binary"},
        {"-f hex,gpl -o - " + Sunset(), "'-o -' takes one format, not 2 (-f txt, gpl, pal, hex, csv or json)"},
        {"-f hex -o - " + Sunset() + " " + Sunset(), "'-o -' writes the palette of one picture to standard output"},
        {"-f hex --json-summary -o - " + Sunset(), "'-o -' and --json-summary would share standard output"},
        {"-f hex - - <" + Sunset(), "standard input ('-') can be read only once"},
    };
    for (const auto& row : cases) {
        const TRun run = Run(row.Arguments);
        EXPECT_EQ(run.Status, 2) << row.Arguments;
        EXPECT_EQ(run.Out, "") << row.Arguments;
        EXPECT_EQ(run.Err,
                  "tintwright-palette: " + row.Problem + "\nTry 'tintwright-palette --help' for more information.\n")
            << row.Arguments;
    }
}

// For each of five decoders, a picture piped in as "-" must give the same CSV as the same picture
// named as a file.
TEST_F(PaletteTool, DashPictureIsStandardInputToldByItsContent) {
    const TOwnTemporaryFolder temporary(FFolder / "tmp");
    for (const char* picture : {"bmpsuite/g/rgb24.bmp", "pngsuite/basn2c08.png", "jpeg/libjpeg-turbo/testorig.jpg",
                                "gif/go/video-001.gif", "tiff/libtiff-pics/strike.tif"}) {
        const TRun named = Run("-o out -f csv " + Quoted(TestImage(picture)));
        ASSERT_EQ(named.Status, 0) << picture << ": " << named.Err;
        const std::string csv = Read(FFolder / "out/Palette.csv");
        const TRun piped = Run("-f csv -o - - <" + Quoted(TestImage(picture)));
        EXPECT_EQ(piped.Status, 0) << picture << ": " << piped.Err;
        EXPECT_TRUE(piped.Out == csv) << picture << ": " << piped.Out.size() << " bytes, not " << csv.size();
        // For a named file the count line is the first line of standard output; when the palette
        // itself is on standard output, that line must come on standard error instead.
        EXPECT_EQ(piped.Err, named.Out.substr(0, named.Out.find('\n') + 1)) << picture;
    }
    // Into files as well, named after the stream.
    const TRun json = Run("-o out -f json - <" + Sunset());
    EXPECT_EQ(json.Status, 0) << json.Err;
    // When files are written, the JSON records "-" as its source.
    EXPECT_NE(Read(FFolder / "out/Palette.json").find("\"source\":\"-\""), std::string::npos);

    // Neither an empty stream nor one of no known format has a reader.
    std::ofstream(FFolder / "text", std::ios::binary) << "Distinct Colors: 2\n";
    // /dev/null gives an empty stream, and text holds no picture format; both end with status 1,
    // not the 2 of a wrong command line.
    for (const char* input : {"/dev/null", "text"}) {
        const TRun run = Run(std::string("- <") + input);
        EXPECT_EQ(run.Status, 1) << input;
        EXPECT_EQ(run.Out, "") << input;
        EXPECT_EQ(run.Err, "tintwright-palette: -: Error: Unsupported format.\n") << input;
    }
    EXPECT_TRUE(temporary.Empty()) << "nothing of the stream is left behind";
    // Nor when the reader of the pipe goes before the palette is through.
    Run("-f csv -o - - <" + Sunset() + " | head -c 10");
    EXPECT_EQ(Read(FFolder / "stdout.txt"), "index,hex,");
    EXPECT_TRUE(temporary.Empty()) << "after a closed pipe";
}

// Without -p a missing folder is an error and nothing is created. With -p the intermediate folder
// is made too.
TEST_F(PaletteTool, ParentsMakesTheOutputFolderAsMkdirDoes) {
    const TRun missing = Run("-o new/deeper " + Sunset());
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Err, "tintwright-palette: new/deeper: No such output folder (--parents makes it).\n");
    EXPECT_FALSE(fs::exists(FFolder / "new"));

    const TRun made = Run("-p -o new/deeper " + Sunset());
    EXPECT_EQ(made.Status, 0) << made.Err;
    EXPECT_TRUE(fs::exists(FFolder / "new/deeper/Palette.bmp"));
    // A folder that exists already is no failure; one under a file is.
    EXPECT_EQ(Run("--parents -o new " + Sunset()).Status, 0);
    // Palette.bmp here is the file written by the -p run above, so no folder can be made under it.
    // Only the message's prefix is checked, as rfind(..., 0) == 0.
    const TRun underFile = Run("-p -o new/deeper/Palette.bmp/x " + Sunset());
    EXPECT_EQ(underFile.Status, 1);
    EXPECT_EQ(underFile.Err.rfind("tintwright-palette: new/deeper/Palette.bmp/x: ", 0), 0u) << underFile.Err;
}

TEST_F(PaletteTool, PalOfMoreThan256ColoursIsWrittenWithOneWarning) {
    const std::string& warning = LongPalWarning;
    const TRun one = Run("-f pal " + Sunset());
    EXPECT_EQ(one.Status, 0);
    EXPECT_EQ(one.Err, warning);
    EXPECT_TRUE(fs::exists(FFolder / "Palette.pal"));
    // Once for the run, however many pictures; none for a short palette.
    const TRun two = Run("-o out -f pal " + Sunset() + " " + Sunset());
    EXPECT_EQ(two.Err, warning);
    EXPECT_EQ(Run("-f pal -o - " + Sunset()).Err, "Distinct Colors: 6162\n" + warning);
    // pal1.bmp has two colours, well under 256, so no warning is given.
    EXPECT_EQ(Run("-f pal " + Quoted(TestImage("bmpsuite/g/pal1.bmp"))).Err, "");
}
