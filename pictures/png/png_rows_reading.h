#pragma once
// Inflated rows of an 8-bit true-colour picture that is not interlaced,
// each behind its filter byte, made into the final 32-bit pixels for a
// reader that keeps none of them: the filters are undone in place on this
// thread while the budget's spare thread, when one is free, widens the
// finished rows a few at a time and hands them to the reader.

#include <cstdint>

#include "pictures/direct_decoder.h"

// `rows` holds height rows of 1 + 3 × width bytes. `gamma` maps each
// colour sample to its corrected value; null stands for the identity.
// Raises what the reader raises, once every thread is done with the rows.
void ReadInflatedRows(uint8_t* rows, int64_t width, int64_t height, const uint8_t* gamma,
                      const TPixelRowsReader& reader);
