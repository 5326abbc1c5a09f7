// Which reader an 'ftyp' box sends a file to, over crafted boxes cut where
// the sniffer's bytes end.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pictures/isobmff/isobmff_brands.h"
#include "tests/support/byte_writers.h"
#include "tests/support/other_signatures.h"

namespace {

using TBytes = std::vector<uint8_t>;
using enum TIsobmffPicture;

void PutBrand(TBytes& out, const std::string& brand) { out.insert(out.end(), brand.begin(), brand.end()); }

// size, "ftyp", major brand, minor version 0, compatible brands.
TBytes Ftyp(const std::string& major, std::initializer_list<std::string> compatible, uint32_t size = 0) {
    TBytes box;
    // A size of zero means the true length: 16 bytes for size, type, major brand and minor
    // version, plus 4 per compatible brand. For example, {"mif1", "miaf"} gives 24. Any other size
    // is written as given, even when the bytes that follow disagree, so cases can make the box
    // claim 12, 1, 20 or 21.
    PutBE32(box, size != 0 ? size : uint32_t(16 + 4 * compatible.size()));
    PutBrand(box, "ftyp");
    PutBrand(box, major);
    PutBE32(box, 0);
    // Brands are copied as they stand, so "qt  " keeps its two trailing spaces and stays four
    // bytes wide.
    for (const std::string& brand : compatible) PutBrand(box, brand);
    return box;
}

// Cut only shortens: std::min leaves a shorter input unchanged where a plain resize would pad it
// with zeros. For example, Cut(Ftyp("avif", {}), 11) keeps 11 of 16 bytes and ends inside the
// major brand.
TBytes Cut(TBytes bytes, size_t size) {
    bytes.resize(std::min(bytes.size(), size));
    return bytes;
}

// One crafted head with the kind the sniffer must report for it; Name is printed when they differ.
struct TBrandCase {
    const char* Name;
    TBytes Head;
    TIsobmffPicture Want;
};

TEST(IsobmffBrands, TellsAvifFromHeifAndFromOtherFiles) {
    const TBrandCase cases[] = {
        {"AVIF picture", Ftyp("avif", {"mif1", "miaf"}), Avif},
        {"AVIF sequence", Ftyp("avis", {"msf1"}), Avif},
        {"AVIF, sniffer's 16 bytes", Cut(Ftyp("avif", {"mif1"}), 16), Avif},
        {"generic brand listing avif", Ftyp("mif1", {"mif1", "avif"}), Avif},
        {"generic sequence listing avis", Ftyp("msf1", {"avis"}), Avif},
        {"HEIC picture", Ftyp("heic", {"mif1", "heic"}), Heif},
        {"HEIC listing avif too: the major brand decides", Ftyp("heic", {"avif"}), Heif},
        {"HEVC sequence", Ftyp("hevc", {"msf1"}), Heif},
        {"extended-range HEIC", Ftyp("heix", {"mif1"}), Heif},
        {"generic brand listing heic", Ftyp("mif1", {"heic"}), Heif},
        {"generic brand, no compatible brands in the 16 bytes", Cut(Ftyp("mif1", {"avif"}), 16), Heif},
        {"generic brand, avif beyond the box's own size", Ftyp("mif1", {"miaf", "avif"}, 20), Heif},
        {"MP4 video", Ftyp("isom", {"iso2", "avc1", "mp41"}), None},
        {"QuickTime movie", Ftyp("qt  ", {"qt  "}), None},
        {"camera raw in the same boxes", Ftyp("crx ", {"isom"}), None},
        {"box too small for a minor version", Ftyp("avif", {}, 12), None},
        {"64-bit box size", Ftyp("heic", {}, 1), None},
        {"box size not in whole brands", Ftyp("avif", {"mif1"}, 21), None},
        {"another box first", {0, 0, 0, 16, 'f', 'r', 'e', 'e', 'a', 'v', 'i', 'f', 0, 0, 0, 0}, None},
        {"cut before the major brand", Cut(Ftyp("avif", {}), 11), None},
        {"empty", {}, None},
    };
    for (const TBrandCase& c : cases) EXPECT_EQ(IsobmffPictureKind(c.Head), c.Want) << c.Name;
    // Signatures of other formats must never be claimed as AVIF or HEIF.
    for (const TOtherSignature& other : OtherSignatures())
        EXPECT_EQ(IsobmffPictureKind(other.Head), None) << other.Name;
}

}  // namespace
