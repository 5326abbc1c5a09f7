// The newer formats on the picture road: a picture converted losslessly from
// PNG loads to the PNG's pixels, a lossy one to the pixels of its reference
// decoder's 8-bit PNG, whatever the file is named; the formats the program
// always read keep their road for their own extensions.

#define QOI_IMPLEMENTATION
#include <qoi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/source_loading.h"
#include "base/exception.h"
#include "pictures/formats/picture_formats.h"
#include "pixels/bitmap32.h"
#include "tests/support/file_bytes.h"
#include "tests/support/reference_tools.h"

namespace {

struct TLoaded {
    std::string Failure;
    int Width = 0, Height = 0;
    std::vector<TColor32> Pixels;
    bool operator==(const TLoaded&) const = default;
};

void PrintTo(const TLoaded& loaded, std::ostream* out) {
    *out << loaded.Width << " x " << loaded.Height;
    if (!loaded.Failure.empty()) *out << ", " << loaded.Failure;
}

TLoaded Load(const std::string& file) {
    TLoaded loaded;
    TBitmap32 bmp32;
    try {
        if (LoadSourcePixels(file, bmp32) == TLoadOutcome::EmptyPicture) loaded.Failure = "empty";
    } catch (const Exception& error) {
        loaded.Failure = error.Message();
        return loaded;
    }
    loaded.Width = bmp32.Width();
    loaded.Height = bmp32.Height();
    loaded.Pixels.assign(bmp32.Bits(), bmp32.Bits() + size_t(bmp32.Width()) * size_t(bmp32.Height()));
    return loaded;
}

// A QOI file of the PNG's samples, written by the format's own header.
void WriteQoi(TTemporaryFolder& folder, const std::string& png, const std::string& qoi, int channels) {
    const std::string raw = folder.Path("samples.raw");
    RunTool("convert " + ShellQuoted(png) + (channels == 4 ? " rgba:" : " rgb:") + ShellQuoted(raw), raw + ".log");
    const std::vector<uint8_t> samples = ReadFileBytes(raw);
    const qoi_desc description{64, 48, uint8_t(channels), QOI_SRGB};
    ASSERT_EQ(samples.size(), size_t(64 * 48 * channels));
    ASSERT_GT(qoi_write(qoi.c_str(), samples.data(), &description), 0);
}

struct TConversion {
    const char* Name;
    const char* Extension;
    // Makes OUT from IN; the reference decoder makes REF (an 8-bit PNG) from
    // OUT, or nothing where the conversion is lossless and IN is the reference.
    const char* Make;
    const char* Decode;
};

const TConversion Conversions[] = {
    {"WebP lossless", ".webp", "cwebp -quiet -lossless -exact IN -o OUT", nullptr},
    {"WebP lossy", ".webp", "cwebp -quiet -q 70 IN -o OUT", "dwebp -quiet OUT -o REF"},
    {"AVIF lossless", ".avif", "avifenc -l IN OUT", nullptr},
    {"AVIF lossy", ".avif", "avifenc --min 20 --max 30 IN OUT", "avifdec -d 8 OUT REF"},
    {"AVIF lossy 10-bit", ".avif", "avifenc -d 10 --min 20 --max 30 IN OUT", "avifdec -d 8 OUT REF"},
    {"HEIF lossy", ".heic", "heif-enc -q 50 IN -o OUT", "heif-convert OUT REF"},
    {"JPEG XL lossless", ".jxl", "cjxl -d 0 IN OUT", nullptr},
    {"JPEG XL lossy", ".jxl", "cjxl -d 1.5 IN OUT", "djxl OUT REF"},
    {"QOI", ".qoi", nullptr, nullptr},
};

std::string Filled(std::string command, const std::string& in, const std::string& out, const std::string& ref) {
    for (const auto& [word, value] : {std::pair<std::string, std::string>{"IN", in}, {"OUT", out}, {"REF", ref}})
        for (size_t at; (at = command.find(word)) != std::string::npos;)
            command.replace(at, word.size(), ShellQuoted(value));
    return command;
}

}  // namespace

TEST(NewerFormats, LoadToThePixelsOfTheirPngOrReferenceDecode) {
    TTemporaryFolder folder;
    const std::string opaque = folder.Path("opaque.png"), alpha = folder.Path("alpha.png");
    RunTool("convert -seed 3 -size 64x48 plasma:fractal PNG24:" + ShellQuoted(opaque), folder.Path("a.log"));
    RunTool("convert -seed 4 -size 64x48 plasma:fractal -alpha set -channel A -fx 'i/w' +channel PNG32:" +
                ShellQuoted(alpha),
            folder.Path("b.log"));
    int compared = 0;
    for (const TConversion& conversion : Conversions) {
        for (const std::string& source : {opaque, alpha}) {
            const bool hasAlpha = source == alpha;
            // Without an extension too: the content decides.
            const std::string out = folder.Path(std::string("picture") + conversion.Extension);
            const std::string bare = folder.Path("picture"), ref = folder.Path("reference.png");
            if (conversion.Make) {
                RunTool(Filled(conversion.Make, source, out, ref), folder.Path("make.log"));
            } else {
                WriteQoi(folder, source, out, hasAlpha ? 4 : 3);
            }
            RunTool("cp " + ShellQuoted(out) + " " + ShellQuoted(bare), folder.Path("cp.log"));
            if (conversion.Decode) RunTool(Filled(conversion.Decode, source, out, ref), folder.Path("decode.log"));
            const TLoaded expected = Load(conversion.Decode ? ref : source);
            ASSERT_EQ(expected.Failure, "") << conversion.Name;
            const std::string label = std::string(conversion.Name) + (hasAlpha ? ", with alpha" : ", opaque");
            EXPECT_EQ(Load(out), expected) << label;
            EXPECT_EQ(Load(bare), expected) << label << ", no extension";
            ++compared;
        }
    }
    EXPECT_EQ(compared, 18);
}

// The extensions the program always read choose their reader whatever the
// file holds; a newer extension on a file of another format goes by content;
// what no format recognises is refused as before.
TEST(NewerFormats, WhichReaderTheNameOrTheContentChooses) {
    TTemporaryFolder folder;
    const std::string png = folder.Path("picture.png");
    RunTool("convert -size 8x8 gradient:red-blue PNG24:" + ShellQuoted(png), folder.Path("a.log"));
    RunTool("convert " + ShellQuoted(png) + " " + ShellQuoted(folder.Path("jpeg.jpg")), folder.Path("b.log"));
    RunTool("cp " + ShellQuoted(folder.Path("jpeg.jpg")) + " " + ShellQuoted(folder.Path("jpeg.png")),
            folder.Path("c.log"));
    RunTool("cp " + ShellQuoted(png) + " " + ShellQuoted(folder.Path("png.webp")), folder.Path("d.log"));
    RunTool("echo 'not a picture at all, just words' > " + ShellQuoted(folder.Path("words.webp")),
            folder.Path("e.log"));
    RunTool("cp " + ShellQuoted(folder.Path("words.webp")) + " " + ShellQuoted(folder.Path("words")),
            folder.Path("f.log"));

    EXPECT_EQ(Load(folder.Path("png.webp")), Load(png));
    EXPECT_NE(Load(folder.Path("jpeg.png")).Failure.find("Portable Network Graphics"), std::string::npos)
        << "a .png file holding JPEG data keeps the PNG reader's message";
    EXPECT_EQ(Load(folder.Path("words.webp")).Failure, UnsupportedFormatMessage);
    EXPECT_EQ(Load(folder.Path("words")).Failure, UnsupportedFormatMessage);
    EXPECT_EQ(Load(folder.Path("missing.png")).Failure.rfind("Cannot open file", 0), 0u);
    EXPECT_EQ(Load(folder.Path("missing.webp")).Failure.rfind("Cannot open file", 0), 0u);
    EXPECT_EQ(Load(folder.Path("missing")).Failure, UnsupportedFormatMessage);
}

// Every format of the table, the ones the program always read among them, is
// read from a file without an extension by what it holds.
TEST(NewerFormats, FilesWithoutAnExtensionAreReadByTheirContent) {
    const std::string suites = TW_TESTIMAGES_DIR;
    TTemporaryFolder folder;
    for (const char* named : {"/pngsuite/basn2c08.png", "/jpeg/libjpeg-turbo/testorig.jpg", "/bmpsuite/g/rgb24.bmp",
                              "/gif/go/triangle-001.gif", "/tiff/libtiff-pics/jello.tif"}) {
        const std::string bare = folder.Path("picture");
        RunTool("cp " + ShellQuoted(suites + named) + " " + ShellQuoted(bare), folder.Path("cp.log"));
        const TLoaded expected = Load(suites + named);
        ASSERT_EQ(expected.Failure, "") << named;
        EXPECT_EQ(Load(bare), expected) << named;
    }
}
