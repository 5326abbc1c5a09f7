#include "pictures/qoi/qoi_operations.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/exception.h"

namespace {

constexpr uint8_t OpRgb = 0xFE;
constexpr uint8_t OpRgba = 0xFF;
constexpr uint8_t OpIndex = 0;  // the top two bits of the other operations
constexpr uint8_t OpDiff = 1;
constexpr uint8_t OpLuma = 2;

struct TColour {
    uint8_t R, G, B, A;
};
static_assert(sizeof(TColour) == 4);

unsigned SlotOf(TColour c) { return (c.R * 3u + c.G * 5u + c.B * 7u + c.A * 11u) % 64u; }

// Channel differences wrap around, as the format wants.
uint8_t Plus(uint8_t value, int difference) { return static_cast<uint8_t>(value + difference); }

}  // namespace

size_t ExpandQoiOperations(std::span<const uint8_t> data, std::span<uint8_t> rgba) {
    const uint8_t* const in = data.data();
    const size_t opsEnd = data.size() > QoiEndMarkerSize ? data.size() - QoiEndMarkerSize : 0;
    uint8_t* out = rgba.data();
    uint8_t* const outEnd = out + rgba.size() / 4 * 4;
    std::array<TColour, 64> seen{};
    TColour colour{0, 0, 0, 255};
    size_t at = 0;
    while (out != outEnd) {
        if (at >= opsEnd) throw EInvalidGraphic("The QOI picture is truncated");
        const uint8_t op = in[at++];
        if (op == OpRgb) {
            colour = TColour{in[at], in[at + 1], in[at + 2], colour.A};
            at += 3;
        } else if (op == OpRgba) {
            colour = TColour{in[at], in[at + 1], in[at + 2], in[at + 3]};
            at += 4;
        } else if ((op >> 6) == OpIndex) {
            colour = seen[op];
        } else if ((op >> 6) == OpDiff) {
            colour.R = Plus(colour.R, (op >> 4 & 3) - 2);
            colour.G = Plus(colour.G, (op >> 2 & 3) - 2);
            colour.B = Plus(colour.B, (op & 3) - 2);
        } else if ((op >> 6) == OpLuma) {
            const int green = (op & 0x3F) - 32;
            const uint8_t redBlue = in[at++];
            colour.R = Plus(colour.R, green - 8 + (redBlue >> 4));
            colour.G = Plus(colour.G, green);
            colour.B = Plus(colour.B, green - 8 + (redBlue & 0x0F));
        } else {
            // A run of the colour before; a run past the last pixel is cut
            // there, as a decoder that stops at the last pixel would do.
            const size_t run = std::min<size_t>((op & 0x3F) + 1u, static_cast<size_t>(outEnd - out) / 4);
            for (size_t i = 0; i < run; ++i, out += 4) std::memcpy(out, &colour, 4);
            // Filed like any pixel seen: it matters for a run that opens the
            // picture, of the opening black no operation filed.
            seen[SlotOf(colour)] = colour;
            continue;
        }
        seen[SlotOf(colour)] = colour;
        std::memcpy(out, &colour, 4);
        out += 4;
    }
    return at;
}
