#pragma once
// One picture as photos tagged with each orientation, made at test time: the
// stored pixels alike, only the tag differs. ImageMagick writes the tag of
// TIFF files but, lacking an EXIF block to put it in, not that of JPEG and
// PNG files: those get their block put in here, as a camera would place it.
// WebP files get theirs from webpmux.

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "tests/pictures/exif_bytes.h"
#include "tests/pictures/png/png_test_files.h"
#include "tests/support/reference_tools.h"

// ImageMagick's names of the orientations 1 to 8.
inline std::string OrientationName(int orientation) {
    static const std::array<const char*, 9> names = {"Undefined",   "TopLeft",     "TopRight",
                                                     "BottomRight", "BottomLeft",  "LeftTop",
                                                     "RightTop",    "RightBottom", "LeftBottom"};
    return names.at(size_t(orientation));
}

inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// `jpeg` with an APP1 segment holding an EXIF block right after its start
// of image.
inline std::vector<uint8_t> JpegTagged(std::vector<uint8_t> jpeg, uint16_t orientation) {
    const std::vector<uint8_t> exif = WithExifPrefix(ExifWithOrientation(true, orientation));
    std::vector<uint8_t> segment = {0xFF, 0xE1, uint8_t((exif.size() + 2) >> 8), uint8_t(exif.size() + 2)};
    segment.insert(segment.end(), exif.begin(), exif.end());
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

// `png` with an eXIf chunk right after its header chunk.
inline std::vector<uint8_t> PngTagged(std::vector<uint8_t> png, uint16_t orientation) {
    const std::vector<uint8_t> chunk = Chunk("eXIf", ExifWithOrientation(false, orientation));
    const size_t afterHeader = 8 + 12 + 13;
    png.insert(png.begin() + long(afterHeader), chunk.begin(), chunk.end());
    return png;
}

// In a folder of their own: <stem>-<orientation>.<extension> for the
// extensions jpg, tif, png and webp, 0 for the picture without a tag; made
// on first request. The picture is SourcePictures()'s opaque8, 37 × 23.
class TTaggedPhotos {
public:
    std::string Path(const std::string& extension, int orientation) const {
        const std::string path = FFolder.Path("photo-" + std::to_string(orientation) + "." + extension);
        if (ReadFileBytes(path).empty()) Make(extension, orientation, path);
        return path;
    }

    // A PNG file of the untagged picture as ImageMagick shows it once told
    // the orientation; `readOptions` go before the file read.
    std::string Upright(const std::string& extension, int orientation, const std::string& readOptions = "") const {
        const std::string path = FFolder.Path("upright.png");
        RunTool("convert " + readOptions + " " + ShellQuoted(Path(extension, 0)) + " -orient " +
                    OrientationName(orientation) + " -auto-orient PNG24:" + ShellQuoted(path),
                path + ".log");
        return path;
    }

    // The orientation ImageMagick reads from a tagged file: its name.
    std::string TagReadBack(const std::string& extension, int orientation) const {
        const std::string path = Path(extension, orientation);
        RunTool("identify -format %[orientation] " + ShellQuoted(path), path + ".tag");
        const std::vector<uint8_t> tag = ReadFileBytes(path + ".tag");
        return std::string(tag.begin(), tag.end());
    }

private:
    void Make(const std::string& extension, int orientation, const std::string& path) const {
        const std::string source = ShellQuoted(SourcePictures().Path("opaque8.png"));
        const std::string log = path + ".log";
        const uint16_t tag = uint16_t(orientation);
        if (extension == "jpg" && orientation == 0) {
            RunTool("convert " + source + " -quality 92 -sampling-factor 1x1 " + ShellQuoted(path), log);
        } else if (extension == "jpg") {
            WriteFileBytes(path, JpegTagged(ReadFileBytes(Path("jpg", 0)), tag));
        } else if (extension == "tif") {
            const std::string orient = orientation == 0 ? "" : " -orient " + OrientationName(orientation);
            RunTool("convert " + source + orient + " " + ShellQuoted(path), log);
        } else if (extension == "png") {
            const std::vector<uint8_t> png = ReadFileBytes(SourcePictures().Path("opaque8.png"));
            WriteFileBytes(path, orientation == 0 ? png : PngTagged(png, tag));
        } else if (extension == "webp" && orientation == 0) {
            RunTool("cwebp -quiet -lossless " + source + " -o " + ShellQuoted(path), log);
        } else if (extension == "webp") {
            const std::string exif = path + ".exif";
            WriteFileBytes(exif, ExifWithOrientation(true, tag));
            RunTool("webpmux -set exif " + ShellQuoted(exif) + " " + ShellQuoted(Path("webp", 0)) + " -o " +
                        ShellQuoted(path),
                    log);
        } else {
            throw std::runtime_error("no tagged photos of type " + extension);
        }
    }

    TTemporaryFolder FFolder;
};
