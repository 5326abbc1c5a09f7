// The format table against what else names the formats: the files' own
// contents, their headers as the decoders read them, and the desktop entry.

#include "pictures/formats/picture_formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/core/source_loading.h"

namespace fs = std::filesystem;

namespace {

// The root of the test picture suites, set by the build.
const std::string Root = TW_TESTIMAGES_DIR;

// Reads at most SniffBytes bytes and shrinks to what was read, so a 10-byte file gives a 10-byte
// head.
std::vector<uint8_t> Head(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> head(SniffBytes);
    in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    head.resize(size_t(in.gcount()));
    return head;
}

}  // namespace

// The probe reads only headers; its sizes must equal those of the fully decoded bitmaps.
TEST(PictureFormats, ProbeAgreesWithTheDecodersOnTheSuites) {
    for (const char* file :
         {"bmpsuite/g/rgb24.bmp", "bmpsuite/g/pal4rle.bmp", "bmpsuite/g/rgb32bf.bmp", "bmpsuite/g/pal8os2.bmp",
          "bmpsuite/g/pal8topdown.bmp", "pngsuite/basn6a08.png", "pngsuite/tbrn2c08.png", "gif/go/triangle-001.gif",
          "jpeg/libjpeg-turbo/testorig.jpg", "jpeg/libjpeg-turbo/testimgint.jpg", "tiff/libtiff-pics/strike.tif",
          "tiff/libtiff-pics/smallliz.tif"}) {
        TBitmap decoded;
        TBitmap32 bitmap;
        // The outcome is not checked here; only the decoded bitmap's size is compared.
        LoadSourcePicture(Root + "/" + file, decoded, bitmap);
        const auto size = ProbePictureHeader(Root + "/" + file);
        ASSERT_TRUE(size.has_value()) << file;
        EXPECT_EQ(size->Width, bitmap.Width()) << file;
        EXPECT_EQ(size->Height, bitmap.Height()) << file;
    }
    // A text file and a missing file both give no size rather than throwing.
    EXPECT_FALSE(ProbePictureHeader(Root + "/bmpsuite/readme.txt").has_value());
    EXPECT_FALSE(ProbePictureHeader(Root + "/no such file.png").has_value());
}

// Every suite file that its extension's reader loads is recognised by its
// content as that same format (".tif" files may hold any format).
TEST(PictureFormats, ContentAgreesWithTheExtensionOnTheSuites) {
    // A minimum of 300 guards against the loops passing with nearly nothing checked, e.g. when a
    // suite folder is empty.
    int checked = 0;
    for (const char* suite : {"bmpsuite", "pngsuite", "jpeg", "gif", "tiff"}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Root + "/" + suite)) {
            const TPictureFormat* byName = FormatForExtension(LowerCaseExtension(entry.path().string()));
            // Non-files, unknown extensions and TIFF rows are skipped.
            if (!entry.is_regular_file() || !byName || std::string(byName->Name) == "TIFF") continue;
            TBitmap decoded;
            TBitmap32 bitmap;
            try {
                // Files the loader rejects or throws on are skipped: only loadable files must be
                // recognised by content.
                if (LoadSourcePicture(entry.path().string(), decoded, bitmap) != TLoadOutcome::Loaded) continue;
            } catch (const Exception&) {
                continue;
            }
            // Both lookups return pointers into the same table, so the rows themselves are
            // compared.
            EXPECT_EQ(FormatForContent(Head(entry.path())), byName) << entry.path();
            ++checked;
        }
    }
    EXPECT_GT(checked, 300);
}

TEST(PictureFormats, DesktopEntryListsEveryMimeTypeOfTheTable) {
    std::ifstream desktop(std::string(TW_SOURCE_DIR) + "/app/tintwright.desktop");
    std::set<std::string> listed;
    for (std::string line; std::getline(desktop, line);) {
        // rfind with position 0 tests for the prefix; substr(9) skips the nine characters of
        // "MimeType=".
        if (line.rfind("MimeType=", 0) != 0) continue;
        std::istringstream types(line.substr(9));
        // The empty piece after a trailing semicolon is dropped.
        for (std::string type; std::getline(types, type, ';');)
            if (!type.empty()) listed.insert(type);
    }
    std::set<std::string> table;
    for (const TPictureFormat& format : PictureFormats())
        for (const char* type : format.MimeTypes) table.insert(type);
    // Set equality fails both for a missing type and for an extra one.
    EXPECT_EQ(listed, table);
}

TEST(PictureFormats, ExtensionsBelongToOneRowEach) {
    std::set<std::string> seen;
    for (const TPictureFormat& format : PictureFormats())
        for (const char* extension : format.Extensions) {
            // insert(...).second is false when an extension already belongs to an earlier row.
            EXPECT_TRUE(seen.insert(extension).second) << extension;
            // Looking up the extension must lead back to the very row that lists it.
            EXPECT_EQ(FormatForExtension(extension), &format) << extension;
        }
}

// The software centre's description names one MIME type of every format.
TEST(PictureFormats, MetainfoNamesEveryFormat) {
    std::ifstream metainfo(std::string(TW_SOURCE_DIR) + "/app/org.tintwright.Tintwright.metainfo.xml");
    std::set<std::string> listed;
    // Only tags opened and closed on the same line are collected.
    const std::string open = "<mediatype>", close = "</mediatype>";
    for (std::string line; std::getline(metainfo, line);) {
        const size_t start = line.find(open), end = line.find(close);
        if (start != std::string::npos && end != std::string::npos)
            listed.insert(line.substr(start + open.size(), end - start - open.size()));
    }
    size_t named = 0;
    for (const TPictureFormat& format : PictureFormats()) {
        const bool any = std::any_of(format.MimeTypes.begin(), format.MimeTypes.end(),
                                     [&](const char* type) { return listed.count(type) != 0; });
        EXPECT_TRUE(any) << format.Name;
        // Each listed type adds one per row naming it, so the sum equals listed.size() only if
        // every listed type belongs to exactly one row.
        for (const char* type : format.MimeTypes) named += listed.count(type);
    }
    EXPECT_EQ(named, listed.size()) << "a media type of no format";
}
