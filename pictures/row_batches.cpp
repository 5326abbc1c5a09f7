#include "pictures/row_batches.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

#include "base/thread_budget.h"

namespace {

// Batches made ahead of the reader at most.
constexpr int RingBatches = 4;

class TBatchRing {
public:
    TBatchRing(int batches, size_t batchRoom, const TPixelRowsReader& reader)
        : FBatches(batches), FRoom(batchRoom), FReader(reader), FPixels(RingBatches * batchRoom), FCounts(RingBatches) {
        // Without a spare thread, this one reads every batch.
        FThread = StartSpare([this]() noexcept { Follow(); });
    }
    // Also on a throw of the maker: the reader is stopped first.
    ~TBatchRing() {
        if (!FThread.joinable()) return;
        FMade.Stop();
        FThread.join();
    }
    TBatchRing(const TBatchRing&) = delete;
    TBatchRing& operator=(const TBatchRing&) = delete;

    bool Following() const { return FThread.joinable(); }
    uint32_t* Slot(int batch) { return FPixels.data() + size_t(batch % RingBatches) * FRoom; }

    // Waits until the batch's slot is free; false once the reader has stopped.
    bool WaitForRoom(int batch) const {
        int read;
        while ((read = FRead.Rows()) < batch - RingBatches + 1)
            if (read == TDecodeProgress::Stopped || FRead.WaitBeyond(read) == TDecodeProgress::Stopped) return false;
        return true;
    }
    void Made(int batch, size_t count) {
        FCounts[size_t(batch % RingBatches)] = count;
        FMade.RowsDone(batch + 1);
    }
    // Once every batch is made, or the reader stopped: what it raised is raised.
    void Finish() {
        FThread.join();
        if (FError) std::rethrow_exception(FError);
    }

private:
    void Follow() noexcept {
        for (int batch = 0; batch < FBatches; ++batch) {
            int made;
            while ((made = FMade.Rows()) <= batch)
                if (made == TDecodeProgress::Stopped || FMade.WaitBeyond(made) == TDecodeProgress::Stopped) return;
            try {
                FReader(Slot(batch), FCounts[size_t(batch % RingBatches)]);
            } catch (...) {
                FError = std::current_exception();
                FRead.Stop();
                return;
            }
            FRead.RowsDone(batch + 1);
        }
    }

    const int FBatches;
    const size_t FRoom;
    const TPixelRowsReader& FReader;
    std::vector<uint32_t> FPixels;
    std::vector<size_t> FCounts;   // of each slot's batch
    TDecodeProgress FMade, FRead;  // batches
    std::exception_ptr FError;
    std::thread FThread;  // last: started once the rest is in place
};

}  // namespace

void HandBatches(int batches, size_t batchRoom, const TBatchMaker& make, const TPixelRowsReader& reader) {
    TBatchRing ring(batches, batchRoom, reader);
    if (!ring.Following()) {
        for (int batch = 0; batch < batches; ++batch) reader(ring.Slot(0), make(batch, ring.Slot(0)));
        return;
    }
    for (int batch = 0; batch < batches && ring.WaitForRoom(batch); ++batch)
        ring.Made(batch, make(batch, ring.Slot(batch)));
    ring.Finish();
}

int RowsABatch(int64_t width, int64_t height) {
    constexpr int64_t BatchPixels = int64_t{64} << 10;
    return int(std::clamp<int64_t>(BatchPixels / std::max<int64_t>(width, 1), 1, std::max<int64_t>(height, 1)));
}
