#include <algorithm>
#include <array>

#include "pictures/jxl/jxl_reader.h"

namespace {

constexpr std::array<uint8_t, 2> CodestreamSignature{0xFF, 0x0A};
// The container's first box: 12 bytes long, of type "JXL ", holding 0D 0A 87 0A.
constexpr std::array<uint8_t, 12> ContainerSignature{0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A};

template <size_t N>
bool StartsWith(std::span<const uint8_t> head, const std::array<uint8_t, N>& signature) {
    return head.size() >= N && std::equal(signature.begin(), signature.end(), head.begin());
}

}  // namespace

bool IsJxlSignature(std::span<const uint8_t> head) {
    return StartsWith(head, CodestreamSignature) || StartsWith(head, ContainerSignature);
}
