// --frames all as a user runs it: an animation's palette is the union of its
// frames as ImageMagick coalesces them, each colour with its pixels in all
// the frames; a picture of one frame gives the very files of the default; an
// animation beyond the bounds or cut short gives a message, and the batch
// goes on.

#include <map>
#include <vector>

#include "tests/app/palette_tool/palette_tool_support.h"
#include "tests/support/reference_tools.h"

namespace {

struct TColorCount {
    uint32_t Color = 0;  // $AARRGGBB
    uint64_t Count = 0;
    bool operator==(const TColorCount&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TColorCount& entry) {
    return out << std::hex << entry.Color << std::dec << " x" << entry.Count;
}

// The colours of every frame as ImageMagick's -coalesce draws them, each
// frame over what the frames before it left, in the order they first occur
// frame by frame. Where it shows no frame (transparency, as a viewer does,
// not the background colour it would give an opaque GIF), the program shows
// `shownForNothing`; the animations hold no pixel of partial alpha.
std::vector<TColorCount> CoalescedColors(const std::string& animation, uint32_t shownForNothing) {
    const std::string raw = animation + ".rgba";
    RunTool("convert " + ShellQuoted(animation) +
                " -alpha set -background none -coalesce -depth 8 rgba:" + ShellQuoted(raw),
            raw + ".log");
    const std::string rgba = Read(raw);
    std::vector<TColorCount> colors;
    std::map<uint32_t, size_t> index;
    for (size_t at = 0; at + 4 <= rgba.size(); at += 4) {
        const auto sample = [&](size_t i) { return uint32_t(uint8_t(rgba[at + i])); };
        const uint32_t color =
            sample(3) == 0 ? shownForNothing : sample(3) << 24 | sample(0) << 16 | sample(1) << 8 | sample(2);
        const auto [found, added] = index.try_emplace(color, colors.size());
        if (added) colors.push_back({color, 0});
        ++colors[found->second].Count;
    }
    return colors;
}

// Palette.csv after its header: index,hex,red,green,blue,alpha,luminosity,count.
std::vector<TColorCount> CsvColors(const std::string& text) {
    std::vector<TColorCount> colors;
    std::istringstream lines(text.substr(text.find('\n') + 1));
    for (std::string line; std::getline(lines, line);) {
        std::vector<uint32_t> fields;
        std::istringstream cells(line.substr(line.find(',', line.find(',') + 1) + 1));
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(uint32_t(std::stoul(cell)));
        if (fields.size() != 6) return {};
        colors.push_back({fields[3] << 24 | fields[0] << 16 | fields[1] << 8 | fields[2], fields[5]});
    }
    return colors;
}

// A GIF shows what frame 0 is drawn over: for a transparent frame 0 the
// background entry of the global colour table, read here from the screen
// descriptor, else the white of a new bitmap. A WebP with alpha is drawn
// over transparent black, as the PNG of the same kind.
uint32_t ShownForNothing(const std::string& file, bool firstFrameTransparent) {
    if (file.ends_with(".webp")) return 0;
    if (!firstFrameTransparent) return 0xFFFFFFFF;
    const std::string bytes = Read(file);
    const size_t entry = 13 + 3 * size_t(uint8_t(bytes.at(11)));
    return 0xFF000000 | uint32_t(uint8_t(bytes.at(entry))) << 16 | uint32_t(uint8_t(bytes.at(entry + 1))) << 8 |
           uint8_t(bytes.at(entry + 2));
}

// Runs the commands in the folder, together.
void Make(const fs::path& folder, const std::string& commands) {
    RunTool("(cd " + Quoted(folder.string()) + " && " + commands + ")", (folder / "make.log").string());
}

const char* const Sources =
    "convert -size 12x8 gradient:red-blue wide.png && "
    "convert -seed 5 -size 12x8 plasma:fractal -colors 40 mottled.png && "
    "convert -size 5x4 xc:yellow -fill green -draw 'point 2,1' small.png && "
    "convert -size 6x5 xc:none -fill magenta -draw 'rectangle 1,1 3,3' -fill teal -draw 'point 5,4' holed.png && "
    "convert -size 4x6 xc:orange -fill navy -draw 'line 0,0 3,5' tall.png && "
    "convert -delay 10 -dispose None -page 12x8+2+1 holed.png -dispose Previous -page +5+3 small.png "
    "-dispose Background -page +0+0 wide.png -dispose None -page +7+0 small.png -page +1+1 holed.png anim.gif";

}  // namespace

TEST_F(PaletteTool, EveryFrameGivesTheUnionOfTheCoalescedFramesWithTheirCounts) {
    Make(FFolder, Sources);
    const struct {
        const char* File;
        const char* Make;  // in the folder of the sources
        bool FirstFrameTransparent;
    } cases[] = {
        {"background.gif",
         "convert -dispose Background wide.png -page +3+2 small.png -page +1+1 holed.png -page +7+2 tall.png "
         "background.gif",
         false},
        {"previous.gif",
         "convert -dispose None mottled.png -dispose Previous -page +3+2 small.png -page +5+3 holed.png "
         "-dispose None -page +0+0 tall.png -page +6+3 holed.png previous.gif",
         false},
        {"small-first.gif",
         "convert -dispose Previous -page 12x8+1+1 small.png -dispose None -page +4+2 holed.png -page +8+2 tall.png "
         "small-first.gif",
         false},
        {"anim.gif", "true", true},  // made with the sources
        {"opaque.webp", "img2webp -lossless wide.png mottled.png wide.png -o opaque.webp", false},
        {"anim.webp", "gif2webp -quiet anim.gif -o anim.webp", false},
    };
    for (const auto& c : cases) {
        Make(FFolder, c.Make);
        const std::vector<TColorCount> want = CoalescedColors(
            (FFolder / c.File).string(), ShownForNothing((FFolder / c.File).string(), c.FirstFrameTransparent));
        const TRun run = Run(std::string("--frames all -f csv --sort first -o out ") + c.File);
        ASSERT_EQ(run.Status, 0) << c.File << ": " << run.Err;
        EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), "Distinct Colors: " + std::to_string(want.size())) << c.File;
        EXPECT_EQ(CsvColors(Read(FFolder / "out" / "Palette.csv")), want) << c.File;
    }
}

TEST_F(PaletteTool, OnePictureOfOneFrameGivesTheVeryFilesOfTheDefault) {
    Make(FFolder,
         "convert -size 9x7 gradient:teal-gold -colors 30 one.gif && "
         "convert -size 6x5 xc:none -fill magenta -draw 'rectangle 1,1 3,3' -set page 11x9+3+2 clear.gif && "
         "convert -seed 2 -size 16x12 plasma:fractal photo.png && convert photo.png photo.jpg && "
         "cwebp -quiet -lossless photo.png -o still.webp && img2webp photo.png -o single.webp && "
         "head -c 40 one.gif >cut.gif");
    const std::string formats = " -f bmp,txt,png,gpl,ase,aco,pal,hex,csv,json ";
    for (const char* picture :
         {"one.gif", "clear.gif", "photo.png", "photo.jpg", "still.webp", "single.webp", "cut.gif", "missing.gif"}) {
        for (const char* folder : {"first", "all"}) fs::create_directories(FFolder / folder);
        const TRun first = Run(formats + "-o first " + picture);
        const TRun all = Run(formats + "--frames all -o all " + picture);
        EXPECT_EQ(all.Status, first.Status) << picture;
        EXPECT_EQ(all.Err, first.Err) << picture;
        std::string out = first.Out;
        for (size_t at; (at = out.find("/first/")) != std::string::npos;) out.replace(at, 7, "/all/");
        EXPECT_EQ(all.Out, out) << picture;
        size_t compared = 0;
        for (const auto& file : fs::directory_iterator(FFolder / "first")) {
            EXPECT_EQ(Read(FFolder / "all" / file.path().filename()), Read(file.path())) << picture << ": " << file;
            ++compared;
        }
        EXPECT_EQ(compared, first.Status == 0 ? 10u : 0u) << picture;
        for (const char* folder : {"first", "all"}) fs::remove_all(FFolder / folder);
    }
}

namespace {

// A GIF of 1 × 1 black frames at the given places on a width × height screen
// whose global table holds black and white.
std::string TinyFramesGif(int width, int height, const std::vector<std::pair<int, int>>& places) {
    std::string file = "GIF89a";
    for (const int side : {width, height}) file += {char(side & 0xFF), char(side >> 8)};
    file += std::string("\x80\0\0\0\0\0\xFF\xFF\xFF", 9);
    for (const auto& [left, top] : places) {
        file += {',', char(left), char(left >> 8), char(top), char(top >> 8), 1, 0, 1, 0, 0};
        // Minimum code size 2, then clear, index 0, end in one sub-block.
        file += std::string("\x02\x02\x44\x01\0", 5);
    }
    return file + ";";
}

std::vector<std::pair<int, int>> AtTheOrigin(size_t frames) { return std::vector<std::pair<int, int>>(frames); }

}  // namespace

TEST_F(PaletteTool, AnimationsBeyondTheBoundsOrCutShortGiveMessagesAndTheBatchGoesOn) {
    const std::pair<const char*, std::string> files[] = {
        {"many.gif", TinyFramesGif(1, 1, AtTheOrigin(100'000))},
        {"most.gif", TinyFramesGif(1, 1, AtTheOrigin(99'999))},
        {"wide.gif", TinyFramesGif(65535, 65535, AtTheOrigin(2))},
        // 2^28 pixels a frame, within the pixel limit; 16 of them are 2^32.
        {"heavy.gif", TinyFramesGif(16384, 16384, AtTheOrigin(16))},
        // The second frame lies beyond the 2 × 2 screen, which grows.
        {"beyond.gif", TinyFramesGif(2, 2, {{0, 0}, {5, 3}})},
    };
    for (const auto& [name, bytes] : files) std::ofstream(FFolder / name, std::ios::binary) << bytes;
    const TRun run = Run("--frames all -o out -j 2 many.gif most.gif wide.gif heavy.gif beyond.gif");
    EXPECT_EQ(run.Status, 1);
    for (const char* refused : {"many.gif: The animation has too many frames (at most 99999)\n",
                                "wide.gif: The animation's canvas is too large (65535 x 65535 pixels)\n",
                                "heavy.gif: The animation has too many pixels in all (16 frames of 16384 x 16384 "
                                "pixels)\n"})
        EXPECT_NE(run.Err.find(std::string("tintwright-palette: ") + refused), std::string::npos) << run.Err;
    // Black on white: the frames' pixels and the screen as it was made.
    EXPECT_NE(run.Out.find("most.gif: Distinct Colors: 1\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("beyond.gif: Distinct Colors: 2\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Pictures: 2 of 5 done, 3 failed.\n"), std::string::npos) << run.Out;
    const TRun summary = Run("--frames all --json-summary -o out beyond.gif");
    EXPECT_EQ(summary.Out.rfind("{\"file\":\"beyond.gif\",\"width\":6,\"height\":4,\"distinct\":2,", 0), 0u)
        << summary.Out;

    // Cut anywhere: a palette or a message, never a crash.
    Make(FFolder, std::string(Sources) + " && gif2webp -quiet anim.gif -o anim.webp");
    for (const std::string animation : {"anim.gif", "anim.webp"}) {
        const std::string whole = Read(FFolder / animation), cut = "cut" + animation.substr(4);
        for (size_t length = 0; length < whole.size(); length += 7) {
            std::ofstream(FFolder / cut, std::ios::binary) << whole.substr(0, length);
            const TRun damaged = Run("--frames all -f csv " + cut);
            EXPECT_TRUE(damaged.Status == 0 ||
                        (damaged.Status == 1 && damaged.Err.rfind("tintwright-palette: " + cut + ": ", 0) == 0))
                << animation << " cut at " << length << ": status " << damaged.Status << ", " << damaged.Err;
        }
    }
}
