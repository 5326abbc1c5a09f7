#include "pictures/isobmff/isobmff_brands.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

using TBrand = std::string_view;

// A single picture and a picture sequence of each coding.
constexpr std::array<TBrand, 2> AvifBrands = {"avif", "avis"};
constexpr std::array<TBrand, 8> HevcBrands = {"heic", "heix", "hevc", "hevx", "heim", "heis", "hevm", "hevs"};
// Say only that the file is a HEIF picture, not how it is coded.
constexpr std::array<TBrand, 4> GenericBrands = {"mif1", "mif2", "msf1", "miaf"};

constexpr size_t MajorBrandOffset = 8;
constexpr size_t CompatibleBrandsOffset = 16;

template <size_t N>
bool IsOneOf(TBrand brand, const std::array<TBrand, N>& brands) {
    return std::find(brands.begin(), brands.end(), brand) != brands.end();
}

TBrand BrandAt(std::span<const uint8_t> head, size_t offset) {
    return TBrand(reinterpret_cast<const char*>(head.data() + offset), 4);
}

uint32_t Big32(std::span<const uint8_t> head) {
    return uint32_t(head[0]) << 24 | uint32_t(head[1]) << 16 | uint32_t(head[2]) << 8 | head[3];
}

// Only the compatible brands inside both the box and the bytes given.
bool ListsAnAvifBrand(std::span<const uint8_t> head, uint32_t boxSize) {
    const size_t end = std::min<size_t>(boxSize, head.size());
    for (size_t offset = CompatibleBrandsOffset; offset + 4 <= end; offset += 4)
        if (IsOneOf(BrandAt(head, offset), AvifBrands)) return true;
    return false;
}

}  // namespace

TIsobmffPicture IsobmffPictureKind(std::span<const uint8_t> head) {
    if (head.size() < MajorBrandOffset + 4 || BrandAt(head, 4) != "ftyp") return TIsobmffPicture::None;
    // Size, type, major brand and minor version at the least; sizes 0 and 1
    // (to the end, 64-bit size) are not written for this box.
    const uint32_t boxSize = Big32(head);
    if (boxSize < CompatibleBrandsOffset || boxSize % 4 != 0) return TIsobmffPicture::None;
    const TBrand major = BrandAt(head, MajorBrandOffset);
    if (IsOneOf(major, AvifBrands)) return TIsobmffPicture::Avif;
    if (IsOneOf(major, HevcBrands)) return TIsobmffPicture::Heif;
    if (!IsOneOf(major, GenericBrands)) return TIsobmffPicture::None;
    return ListsAnAvifBrand(head, boxSize) ? TIsobmffPicture::Avif : TIsobmffPicture::Heif;
}
