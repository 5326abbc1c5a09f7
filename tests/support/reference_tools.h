#pragma once
// Test files made at test time by the formats' own command-line encoders,
// and the reference decoders' pixels they are held to. A tool that is
// missing or fails raises, failing the test that needs it: scripts/setup
// installs them all.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pictures/rgba_pixels.h"
#include "tests/support/file_bytes.h"

// A fresh folder under the system's temporary folder, removed with its files.
class TTemporaryFolder {
public:
    TTemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tintwright-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        FPath = pattern;
    }
    ~TTemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TTemporaryFolder(const TTemporaryFolder&) = delete;
    TTemporaryFolder& operator=(const TTemporaryFolder&) = delete;

    std::string Path(const std::string& name) const { return FPath + "/" + name; }

private:
    std::string FPath;
};

// `text` as one word of the shell.
inline std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char letter : text) quoted += letter == '\'' ? std::string("'\\''") : std::string(1, letter);
    return quoted + "'";
}

// Runs a shell command, its output kept in `log`; a failure raises with the
// command, its exit status and what it printed.
inline void RunTool(const std::string& command, const std::string& log) {
    const int status = std::system((command + " >" + ShellQuoted(log) + " 2>&1").c_str());
    if (status == 0) return;
    const std::vector<uint8_t> output = ReadFileBytes(log);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    throw std::runtime_error("`" + command + "` ended with exit code " + std::to_string(code) + ":\n" +
                             std::string(output.begin(), output.end()));
}

// The pictures the encoders are given, 37 × 23 (odd sides, so that halved
// chroma has a partial last sample), each <name>.png in one folder for the
// test program: opaque8, alpha8 and second8 (another opaque one, a
// sequence's second frame) of 8-bit samples, opaque16 and alpha16 of 16.
inline const TTemporaryFolder& SourcePictures() {
    static const TTemporaryFolder folder;
    static const bool written = [] {
        const std::string fade =
            " \\( -size 37x23 gradient:white-black \\) -alpha off -compose CopyOpacity -composite ";
        const std::pair<const char*, std::string> pictures[] = {
            {"opaque8", "-seed 1 plasma:fractal PNG24:"},
            {"second8", "-seed 3 plasma:fractal PNG24:"},
            {"alpha8", "-seed 2 plasma:fractal" + fade + "PNG32:"},
            {"opaque16", "-seed 1 plasma:fractal PNG48:"},
            {"alpha16", "-seed 2 plasma:fractal" + fade + "PNG64:"},
        };
        for (const auto& [name, arguments] : pictures)
            RunTool("convert -size 37x23 " + arguments + ShellQuoted(folder.Path(std::string(name) + ".png")),
                    folder.Path("convert.log"));
        return true;
    }();
    (void)written;
    return folder;
}

// The bytes an encoder's command line writes to `output`: `%in` is replaced
// by the source pictures named in `inputs` (without ".png", separated by
// spaces), `%out` by `output`.
inline std::vector<uint8_t> Encoded(std::string command, const std::string& inputs, const std::string& output) {
    std::string paths, name;
    for (std::istringstream words(inputs); words >> name;)
        paths += ShellQuoted(SourcePictures().Path(name + ".png")) + " ";
    command.replace(command.find("%in"), 3, paths);
    command.replace(command.find("%out"), 4, ShellQuoted(output));
    RunTool(command, output + ".log");
    return ReadFileBytes(output);
}

// A picture file's RGBA as ImageMagick reads it, reduced to 8 bits by
// keeping each sample's high byte: the sample itself in an 8-bit file, the
// libraries' own truncation of a 16-bit file's deeper samples shifted up.
inline std::vector<uint8_t> HighByteRgba(const std::string& picture) {
    const std::string raw = picture + ".rgba16";
    RunTool("convert " + ShellQuoted(picture) + " -depth 16 -endian MSB rgba:" + ShellQuoted(raw), raw + ".log");
    const std::vector<uint8_t> samples = ReadFileBytes(raw);
    std::vector<uint8_t> rgba(samples.size() / 2);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = samples[2 * i];
    return rgba;
}

inline std::string PixelText(const uint8_t* rgba) {
    return std::to_string(rgba[0]) + "," + std::to_string(rgba[1]) + "," + std::to_string(rgba[2]) + "," +
           std::to_string(rgba[3]);
}

// Equal pixels, or the count of differing ones and the first of them.
inline ::testing::AssertionResult SameRgba(const TRgbaPixels& have, const std::vector<uint8_t>& want) {
    if (have.Rgba.size() != want.size() || have.Width <= 0)
        return ::testing::AssertionFailure() << "have " << have.Rgba.size() << " bytes, want " << want.size();
    size_t differing = 0, first = 0;
    for (size_t pixel = want.size() / 4; pixel-- > 0;)
        if (!std::equal(&want[pixel * 4], &want[pixel * 4] + 4, &have.Rgba[pixel * 4])) {
            ++differing;
            first = pixel;
        }
    if (differing == 0) return ::testing::AssertionSuccess();
    const size_t width = size_t(have.Width);
    return ::testing::AssertionFailure() << differing << " pixels differ, the first at (" << first % width << ", "
                                         << first / width << "): have " << PixelText(&have.Rgba[first * 4]) << ", want "
                                         << PixelText(&want[first * 4]);
}
