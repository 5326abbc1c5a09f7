#pragma once
// Final pixels made a batch of rows at a time on this thread and read on
// the thread budget's spare thread, so that a decoder and the reader of its
// pixels work side by side without a buffer of the whole picture: a ring of
// a few batches between them, the maker waiting when it is full.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "pictures/direct_decoder.h"

// Writes batch `batch` (0, 1, ... in order) into `pixels`, room for
// `batchRoom` of them, and returns how many it wrote.
using TBatchMaker = std::function<size_t(int batch, uint32_t* pixels)>;

// Makes `batches` batches and hands each to `reader` as it is made. Without
// a spare thread, both on this one. Raises what the maker raises (the reader
// then stops) or what the reader raises, once every thread is done.
void HandBatches(int batches, size_t batchRoom, const TBatchMaker& make, const TPixelRowsReader& reader);

// Rows a batch takes for rows of `width` pixels: about as many pixels as
// stay in a core's cache until the reader has them.
int RowsABatch(int64_t width, int64_t height);
