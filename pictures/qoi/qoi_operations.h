#pragma once
// The pixel operations of a QOI file, apart from its header and end marker.

#include <cstddef>
#include <cstdint>
#include <span>

// The 8 bytes that follow the last operation.
inline constexpr size_t QoiEndMarkerSize = 8;

// Expands the operations at the start of `data` (the file from its first
// operation to its end) into `rgba`, 4 bytes a pixel, until every pixel is
// written. No operation may start within the last QoiEndMarkerSize bytes of
// `data`, which is what keeps the longest (5 bytes) inside it. Returns where
// the operations ended; raises EInvalidGraphic when they run out first. The
// alpha bytes are as the operations left them, also for a 3-channel file.
size_t ExpandQoiOperations(std::span<const uint8_t> data, std::span<uint8_t> rgba);
