#pragma once
// Whole reads and writes on file descriptors, for the standard streams:
// short counts and interruptions are retried; failures raise EInOutError.

#include <cstddef>
#include <cstdint>

// Reads up to size bytes, fewer only at the end of the input.
size_t ReadFully(int descriptor, uint8_t* out, size_t size);
void WriteFully(int descriptor, const uint8_t* data, size_t size);
// Everything from `from` to its end, into `to`.
void CopyToEnd(int from, int to);
