#pragma once
// One picture's whole palette road, for the window and the palette tool
// alike: load (or take the window's pixels), count, order, and write every
// chosen file under the folder's lock. Failures never escape: they come back
// in the result with the path of the file that was being read or written.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/distinct_colors.h"
#include "analysis/palette_order.h"
#include "app/core/palette_writers.h"
#include "app/core/phases.h"
#include "app/core/source_loading.h"
#include "pixels/bitmap32.h"

struct TPaletteRequest {
    std::string Picture;                           // the file read, unless Pixels is given
    std::string ReadFrom;                          // the file decoded in place of Picture; empty: Picture
    const TBitmap32* Pixels = nullptr;             // a picture already loaded (the window's)
    std::unique_ptr<TBitmap32>* Sample = nullptr;  // where the sample is kept; null: dropped
    std::string Folder;                            // where the files go; empty: the current directory
    bool CreateFolder = false;                     // made (if missing) just before the first file
    TPaletteWriters Outputs = DefaultPaletteWriters();
    TPaletteOrder Order = TPaletteOrder::Luminosity;
    // With All, an animation's palette is that of its every frame, each pixel
    // of each frame counted; the size is the canvas's. Not with Pixels.
    TFrameChoice Frames = TFrameChoice::First;
    // The failure of a picture without pixels to count.
    const char* NothingToCountMessage = InvalidBitmap32Message;
    TPhaseObserver OnPhase;
    // Called with the distinct-colour count as soon as it is known.
    std::function<void(int64_t)> OnCounted;
};

struct TFailure {
    std::string Path;          // the file being read or written
    std::string Message;       // as the error report shows it; empty: a silent abort
    std::exception_ptr Error;  // the exception, for a caller that raises it; null for a message alone
};

struct TPaletteResult {
    std::string Picture;
    int Width = 0;
    int Height = 0;
    int64_t Distinct = -1;             // -1: not counted
    std::vector<std::string> Written;  // absolute paths, in the order written
    std::vector<TFailure> Failures;    // empty: the picture succeeded
    double Seconds = 0;
    bool Succeeded() const { return Failures.empty(); }
};

TPaletteResult RunPaletteJob(const TPaletteRequest& request);

// The message of the exception being handled, as the error report shows it;
// empty for a silent abort. Call only inside a catch block.
std::string CurrentExceptionMessage();
