/*
 * Makes WebP test pictures with ImageMagick and cwebp inside a TTempFolder, adds EXIF with
 * webpmux, and reads dwebp's and ImageMagick's decodes back as RGBA references. Every tool goes
 * through Shell, which discards the tool's output and raises on a nonzero status, so a missing or
 * failing tool fails the test. MakeWebp numbers its files from one counter shared by all calls in
 * the process, so pictures made into one folder do not overwrite each other. Difference then
 * compares a decoder's bytes with a reference's.
 */
#include "webp_test_support.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/file_bytes.h"

TTempFolder::TTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tw-webp-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so afterwards pattern names the folder it made.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    FPath = pattern;
}

void Shell(const std::string& command) {
    // The parentheses make a command's own redirection, as in CoalescedFrames, still reach its
    // file, while everything else printed is dropped.
    if (std::system(("(" + command + ") >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("failed: " + command);
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

TBytes FileBytes(const std::string& path) {
    TBytes bytes = ReadFileBytes(path);
    // An empty file also raises, so a tool that wrote nothing is caught here.
    if (bytes.empty()) throw std::runtime_error("cannot read " + path);
    return bytes;
}

void WriteFile(const std::string& path, const TBytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

std::string MakeWebp(const TTempFolder& folder, int width, int height, TAlpha alpha, int seed,
                     const std::string& options) {
    // For example, the third call in the process writes 3.png and 3.png.webp.
    static int made = 0;
    const std::string png = folder.Path(std::to_string(++made) + ".png"), webp = png + ".webp";
    const std::string size = "-size " + std::to_string(width) + "x" + std::to_string(height) + " ";
    const std::string plasma = size + "-seed " + std::to_string(seed) + " plasma:red-blue";
    // Fading uses a white-to-black gradient as opacity; Patches thresholds a second plasma (seed +
    // 1000) at 50%, so its alpha is only 0 or 255.
    const std::string mask = alpha == TAlpha::Fading ? size + "gradient:white-black"
                                                     : size + "-seed " + std::to_string(seed + 1000) +
                                                           " plasma: -colorspace gray -threshold 50%";
    if (alpha == TAlpha::Opaque)
        Shell("convert " + plasma + " -depth 8 png24:" + Quoted(png));
    else
        Shell("convert " + plasma + " \\( " + mask +
              " \\) -alpha off -compose copyopacity -composite -depth 8 png32:" + Quoted(png));
    // options are left unquoted so that several cwebp flags can be passed at once.
    Shell("cwebp -quiet " + options + " " + Quoted(png) + " -o " + Quoted(webp));
    return webp;
}

std::string WithExif(const std::string& webp, const TBytes& exif) {
    WriteFile(webp + ".exif", exif);
    Shell("webpmux -set exif " + Quoted(webp + ".exif") + " " + Quoted(webp) + " -o " + Quoted(webp + ".exif.webp"));
    return webp + ".exif.webp";
}

// dwebp's PAM header: keyword lines up to ENDHDR, then the RGBA bytes.
TReference DwebpDecode(const std::string& webp) {
    Shell("dwebp " + Quoted(webp) + " -pam -o " + Quoted(webp + ".pam"));
    const TBytes file = FileBytes(webp + ".pam");
    const std::string text(file.begin(), file.end()), end = "ENDHDR\n";
    // start is the offset just past the header, where the RGBA bytes begin.
    const size_t start = text.find(end) + end.size();
    std::istringstream header(text.substr(0, start));
    TReference reference;
    int depth = 0;
    for (std::string key; header >> key;) {
        if (key == "WIDTH") header >> reference.Width;
        if (key == "HEIGHT") header >> reference.Height;
        if (key == "DEPTH") header >> depth;
    }
    // For a 4 × 3 picture, DEPTH must be 4 and exactly 48 bytes must follow the header.
    if (depth != 4 || file.size() - start != size_t(reference.Width) * size_t(reference.Height) * 4)
        throw std::runtime_error("unexpected PAM layout from dwebp");
    reference.Frames.emplace_back(file.begin() + long(start), file.end());
    return reference;
}

TReference CoalescedFrames(const TTempFolder& folder, const std::string& webp) {
    const std::string size = folder.Path("canvas.txt"), frame = folder.Path("coalesced-");
    // %W and %H give the canvas size of the animation rather than that of one frame.
    Shell("identify -format '%W %H\\n' " + Quoted(webp) + " > " + Quoted(size));
    TReference reference;
    std::ifstream(size) >> reference.Width >> reference.Height;
    Shell("convert " + Quoted(webp) + " -coalesce -depth 8 rgba:" + Quoted(frame + "%d"));
    // The frames are numbered from 0, and the loop stops at the first number with no file.
    for (int i = 0; std::filesystem::exists(frame + std::to_string(i)); ++i)
        reference.Frames.push_back(FileBytes(frame + std::to_string(i)));
    return reference;
}

std::string Difference(const TBytes& have, const TBytes& want, bool shownOnly) {
    if (have.size() != want.size())
        return "have " + std::to_string(have.size()) + " bytes, want " + std::to_string(want.size());
    for (size_t i = 0; i < have.size(); ++i) {
        // i | 3 is the alpha byte of the pixel holding byte i, so i = 9 checks want[11]; alpha
        // bytes themselves always count.
        const bool hidden = shownOnly && i % 4 != 3 && want[i | 3] == 0;
        if (have[i] != want[i] && !hidden)
            return "pixel " + std::to_string(i / 4) + " byte " + std::to_string(i % 4) + ": have " +
                   std::to_string(have[i]) + ", want " + std::to_string(want[i]);
    }
    return "";
}
