#pragma once
// The first bytes of files of the older picture formats, none of which the
// signature of a newer one may claim.

#include <cstdint>
#include <vector>

struct TOtherSignature {
    const char* Name;
    std::vector<uint8_t> Head;
};
inline const std::vector<TOtherSignature>& OtherSignatures() {
    static const std::vector<TOtherSignature> heads = {
        {"PNG", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'}},
        {"JPEG", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1}},
        {"GIF", {'G', 'I', 'F', '8', '9', 'a', 37, 0, 23, 0, 0x80, 0, 0}},
        {"BMP", {'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 40, 0}},
        {"TIFF, little-endian", {'I', 'I', 42, 0, 8, 0, 0, 0}},
        {"TIFF, big-endian", {'M', 'M', 0, 42, 0, 0, 0, 8}},
        {"WebP", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' '}},
    };
    return heads;
}
