#pragma once
// What a picture's header says before anything is decoded, and the shortcut
// of a reader that can write a picture's final 32-bit pixels itself.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

struct TPictureHeader {
    int64_t Width = 0;
    int64_t Height = 0;
};

// How far a decode has come: rows [0, Rows()) of its pixels, top first, are
// final and stay as they are. Another thread may read those rows while the
// decoder goes on; it waits for more with WaitBeyond.
class TDecodeProgress {
public:
    static constexpr int Stopped = -1;

    void RowsDone(int rows) noexcept {
        FRows.store(rows, std::memory_order_release);
        // Wakes a waiting reader only: no system call while none waits.
        FRows.notify_all();
    }
    // The reader is to stop reading: the decode failed or is abandoned.
    void Stop() noexcept { RowsDone(Stopped); }
    // The rows done so far, or Stopped.
    int Rows() const noexcept { return FRows.load(std::memory_order_acquire); }
    // Blocks until the rows done are no longer `rows`; returns them, or
    // Stopped.
    int WaitBeyond(int rows) const noexcept {
        int now;
        while ((now = FRows.load(std::memory_order_acquire)) == rows) FRows.wait(rows, std::memory_order_acquire);
        return now;
    }

private:
    std::atomic<int> FRows{0};
};

// Receives a picture's final pixels, whole rows in row order, each once:
// `count` pixels from `pixels`, valid for the call only.
using TPixelRowsReader = std::function<void(const uint32_t* pixels, size_t count)>;

// Opened by a reader that has checked, before touching anything, that it can
// produce exactly the pixels of the usual road (decode, hand over to a
// platform bitmap, widen to 32 bits) for this file. A reader that cannot
// declines instead, and the caller takes the usual road.
class TDirectDecoder {
public:
    virtual ~TDirectDecoder() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Writes Width() × Height() pixels as blue, green, red, 255, top row
    // first, into `pixels`: zero-filled memory of that size the caller owns.
    // Failures raise what the usual road raises for the same file. Rows
    // made final on the way are told to progress, when given; a reader that
    // makes them in another order may tell nothing.
    virtual void DecodeInto(uint32_t* pixels, TDecodeProgress* progress = nullptr) = 0;
    // For a caller that reads the pixels once and keeps none of them: the
    // same pixels, handed to `reader` a few rows at a time (never two calls
    // at once, perhaps on another thread), without a buffer of the whole
    // picture where the reader can do without one. False, before anything
    // is read, from a reader that has no such road: the caller then decodes
    // into a buffer of its own. Failures as for DecodeInto, and whatever the
    // reader raises.
    virtual bool DecodeRows(const TPixelRowsReader& reader) {
        static_cast<void>(reader);
        return false;
    }
};
