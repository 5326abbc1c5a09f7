/*
 * Builds JPEG XL test files at run time by running ImageMagick's convert, cjxl and djxl through
 * the shell, inside a temporary folder made in SetUp and removed in TearDown. Every file made
 * within a test gets a new number from FFiles, so names never clash. MakeSource draws a 37 x 23
 * plasma of the requested kind and, for a JPEG, can insert an EXIF orientation segment. Encode
 * passes that file to cjxl and returns the bytes; ReferenceDecode writes bytes back, has djxl
 * decode them to 8-bit PPM or PAM, and parses that into RGBA. A tool failure is recorded with
 * ADD_FAILURE and shows as an empty result.
 */
#include "jxl_test_tools.h"

#include <algorithm>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/byte_writers.h"
#include "tests/support/file_bytes.h"

namespace fs = std::filesystem;

namespace {

// Wraps text in single quotes for the shell. Each quote inside becomes '\'' (close, escaped quote,
// reopen), so it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A fixed seed, so every run draws the same picture.
const char* const Plasma = "-size 37x23 -seed 1 plasma:";
// An alpha channel of soft clouds, from transparent to opaque.
const char* const CloudAlpha =
    "\\( -size 37x23 -seed 7 plasma: -colorspace gray \\) -alpha off -compose CopyOpacity -composite";

std::string ConvertArguments(TSource source) {
    const std::string plasma = Plasma;
    switch (source) {
    case TSource::Rgb8: return plasma + " -depth 8";
    case TSource::Rgb16: return plasma + " -depth 16";
    case TSource::Rgba8: return plasma + " " + CloudAlpha + " -depth 8";
    case TSource::Rgba16: return plasma + " " + CloudAlpha + " -depth 16";
    case TSource::Grey8: return plasma + " -colorspace gray -depth 8";
    case TSource::GreyAlpha8: return plasma + " -colorspace gray " + CloudAlpha + " -depth 8";
    case TSource::Float: return plasma + " -define quantum:format=floating-point -depth 32";
    // Three frames with seeds 1, 2 and 3, shown 10 ticks each.
    case TSource::Animation: return "-delay 10 " + plasma + " -seed 2 plasma: -seed 3 plasma:";
    case TSource::Jpeg: return plasma + " -quality 90";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

const char* Extension(TSource source) {
    switch (source) {
    // PFM holds floating-point samples, which the other formats here would not keep.
    case TSource::Float: return ".pfm";
    case TSource::Animation: return ".gif";
    case TSource::Jpeg: return ".jpg";
    default: return ".png";
    }
}

// An APP1 segment holding a little-endian EXIF block with one tag: the
// orientation.
TBytes ExifOrientationSegment(int orientation) {
    // The IFD offset 8 is counted from "II", right past the 8-byte TIFF header.
    TBytes exif{'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0};
    PutLE32(exif, 8);  // the first directory, from the "II"
    PutLE16(exif, 1);  // one entry
    PutLE16(exif, 0x0112);
    PutLE16(exif, 3);  // SHORT
    PutLE32(exif, 1);
    // A single SHORT fits the entry's four-byte value field: the number, then two zero bytes.
    PutLE16(exif, static_cast<uint32_t>(orientation));
    PutLE16(exif, 0);
    PutLE32(exif, 0);  // no further directory
    // The payload is 6 + 8 + 2 + 12 + 4 = 32 bytes, so the length field says 34 and the segment is
    // 36 bytes.
    TBytes segment(4 + exif.size());
    segment[0] = 0xFF;
    segment[1] = 0xE1;
    segment[2] = static_cast<uint8_t>((exif.size() + 2) >> 8);
    segment[3] = static_cast<uint8_t>(exif.size() + 2);
    std::copy(exif.begin(), exif.end(), segment.begin() + 4);
    return segment;
}

struct TNetpbm {
    // Depth is samples per pixel: 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA.
    int Width = 0, Height = 0, Depth = 0;
    TBytes Samples;
};

// P5 and P6 files and djxl's P7 (PAM), with 8- or 16-bit samples.
bool ParseNetpbm(const TBytes& file, TNetpbm& out) {
    // Only the first 200 bytes are read as text; a header longer than that fails to parse. Because
    // the text is a byte copy of the file's start, tellg afterwards is also where the samples
    // begin in the file.
    std::string text(file.begin(), file.begin() + static_cast<ptrdiff_t>(std::min<size_t>(file.size(), 200)));
    std::istringstream header(text);
    std::string magic;
    header >> magic;
    int maxValue = 0;
    if (magic == "P5" || magic == "P6") {
        header >> out.Width >> out.Height >> maxValue;
        out.Depth = magic == "P5" ? 1 : 3;
        header.get();  // the one whitespace before the samples
    } else if (magic == "P7") {
        // Keys are read until ENDHDR. Unknown ones, such as TUPLTYPE, are skipped to the end of
        // their line.
        for (std::string key; header >> key && key != "ENDHDR";) {
            if (key == "WIDTH")
                header >> out.Width;
            else if (key == "HEIGHT")
                header >> out.Height;
            else if (key == "DEPTH")
                header >> out.Depth;
            else if (key == "MAXVAL")
                header >> maxValue;
            else
                header.ignore(100, '\n');
        }
        // The newline after ENDHDR.
        header.get();
    } else {
        return false;
    }
    // Fails when any read failed or when MAXVAL never appeared.
    if (!header || maxValue <= 0) return false;
    out.Samples.assign(file.begin() + static_cast<ptrdiff_t>(header.tellg()), file.end());
    return true;
}

// djxl 0.7 keeps the samples of a source deeper than 8 bits at 16 bits,
// big-endian, when asked for 8, its header saying 255 all the same: those
// are rounded to 8 bits the way an 8-bit output rounds.
TReferencePicture ToRgba(const TNetpbm& image) {
    const size_t samples = size_t(image.Width) * size_t(image.Height) * size_t(image.Depth);
    // Two bytes a sample when the data is twice the expected count; any other size than one or two
    // bytes a sample gives an empty picture.
    const bool wide = image.Samples.size() == 2 * samples;
    if (!wide && image.Samples.size() != samples) return {};
    const auto sample = [&](size_t i) -> uint8_t {
        if (!wide) return image.Samples[i];
        const uint32_t value = uint32_t{image.Samples[2 * i]} << 8 | image.Samples[2 * i + 1];
        // Rounds to the nearest 8-bit value: 65535 gives 255, and 32896 gives (8388480 + 32767) /
        // 65535 = 128.
        return static_cast<uint8_t>((value * 255 + 32767) / 65535);
    };
    TReferencePicture picture{image.Width, image.Height, image.Depth == 2 || image.Depth == 4, {}};
    const size_t depth = size_t(image.Depth);
    for (size_t pixel = 0; pixel < samples / depth; ++pixel) {
        const size_t at = pixel * depth;
        // A grey sample is repeated into red, green and blue, and alpha is a pixel's last sample.
        const bool grey = depth <= 2;
        picture.Rgba.push_back(sample(at));
        picture.Rgba.push_back(sample(grey ? at : at + 1));
        picture.Rgba.push_back(sample(grey ? at : at + 2));
        picture.Rgba.push_back(picture.HasAlpha ? sample(at + depth - 1) : 255);
    }
    return picture;
}

}  // namespace

void JxlToolsTest::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "tw_jxl_XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place. If it fails, the ASSERT leaves FFolder empty, which
    // TearDown checks before removing anything.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    FFolder = pattern;
}

void JxlToolsTest::TearDown() {
    if (!FFolder.empty()) fs::remove_all(FFolder);
}

std::string JxlToolsTest::Path(const std::string& name) const { return (fs::path(FFolder) / name).string(); }

bool JxlToolsTest::Shell(const std::string& command) {
    const std::string log = Path("tool.log");
    // Runs in the test's folder, both output streams going to tool.log. Each call overwrites it,
    // so a failure shows only its own command's output.
    const int status = std::system(("cd " + Quoted(FFolder) + " && " + command + " >" + Quoted(log) + " 2>&1").c_str());
    if (status == 0) return true;
    const TBytes output = ReadFileBytes(log);
    ADD_FAILURE() << "failed (" << status << "): " << command << "\n" << std::string(output.begin(), output.end());
    return false;
}

std::string JxlToolsTest::MakeSource(TSource source, int orientation) {
    const std::string name = "source" + std::to_string(++FFiles) + Extension(source);
    // On failure the name is still returned, with the failure recorded; the Encode that follows
    // then fails as well.
    if (!Shell("convert " + ConvertArguments(source) + " " + Quoted(name))) return name;
    if (source == TSource::Jpeg && orientation != 1) {
        TBytes jpeg = ReadFileBytes(Path(name));
        const TBytes segment = ExifOrientationSegment(orientation);
        // Right after the start of image, ahead of any segment convert wrote.
        jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());  // after the start-of-image marker
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    }
    return name;
}

TBytes JxlToolsTest::Encode(const std::string& source, const std::string& options) {
    const std::string name = "encoded" + std::to_string(++FFiles) + ".jxl";
    // Empty, with the failure recorded, when cjxl fails or is missing.
    if (!Shell("cjxl " + Quoted(source) + " " + Quoted(name) + " " + options + " --quiet")) return {};
    return ReadFileBytes(Path(name));
}

TReferencePicture JxlToolsTest::ReferenceDecode(const TBytes& file, bool withAlpha) {
    const std::string stem = "reference" + std::to_string(++FFiles);
    // PAM when alpha is wanted, since PPM has no alpha channel.
    const std::string extension = withAlpha ? ".pam" : ".ppm";
    std::ofstream(Path(stem + ".jxl"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!Shell("djxl " + Quoted(stem + ".jxl") + " " + Quoted(stem + extension) + " --bits_per_sample=8 --quiet"))
        return {};
    // An animation's frames go to files numbered from 0.
    std::string written = Path(stem + extension);
    // Only frame 0 of an animation is read.
    if (!fs::exists(written)) written = Path(stem + "-0" + extension);
    TNetpbm image;
    if (!ParseNetpbm(ReadFileBytes(written), image)) {
        ADD_FAILURE() << "djxl wrote no picture readable as netpbm: " << written;
        return {};
    }
    return ToRgba(image);
}

TBytes Oriented(const TBytes& rgba, int width, int height, int orientation) {
    // Each shown pixel takes its stored source; orientations 5 to 8 swap the sides. For
    // orientation 6 with 37 x 23 stored, the picture is shown 23 x 37, and shown (0, 0) takes
    // stored (0, 22): the bottom-left pixel becomes the top-left, a quarter turn clockwise.
    const bool transposed = orientation >= 5;
    const int shownWidth = transposed ? height : width;
    const int shownHeight = transposed ? width : height;
    TBytes shown(rgba.size());
    for (int y = 0; y < shownHeight; ++y) {
        for (int x = 0; x < shownWidth; ++x) {
            // The stored pixel shown at (x, y).
            int sx = x, sy = y;
            switch (orientation) {
            case 2: sx = width - 1 - x; break;
            case 3: sx = width - 1 - x, sy = height - 1 - y; break;
            case 4: sy = height - 1 - y; break;
            case 5: sx = y, sy = x; break;
            case 6: sx = y, sy = height - 1 - x; break;
            case 7: sx = width - 1 - y, sy = height - 1 - x; break;
            case 8: sx = width - 1 - y, sy = x; break;
            }
            const size_t from = (size_t(sy) * size_t(width) + size_t(sx)) * 4;
            const size_t to = (size_t(y) * size_t(shownWidth) + size_t(x)) * 4;
            std::copy_n(rgba.begin() + static_cast<ptrdiff_t>(from), 4, shown.begin() + static_cast<ptrdiff_t>(to));
        }
    }
    return shown;
}
