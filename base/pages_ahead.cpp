#include "base/pages_ahead.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "base/thread_budget.h"

namespace {

// One step: a huge page, so that a stop is noticed soon.
constexpr size_t Step = size_t{2} << 20;

void Populate(uint8_t* start, size_t size, TPagesAhead::TOrder order, const std::atomic<bool>& stopping) noexcept {
    for (size_t done = 0; done < size && !stopping.load(std::memory_order_relaxed);) {
        const size_t length = std::min(Step, size - done);
        uint8_t* at = order == TPagesAhead::TOrder::Forward ? start + done : start + size - done - length;
        if (!PreparePages(at, length)) return;
        done += length;
    }
}

}  // namespace

bool PreparePages(void* start, size_t size) noexcept {
#ifdef MADV_POPULATE_WRITE
    const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    // Whole pages inside the range only: the ones at its edges may be
    // shared with other memory, which is not ours to prepare.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(start) + page - 1) / page * page;
    const uintptr_t last = (reinterpret_cast<uintptr_t>(start) + size) / page * page;
    if (first >= last) return true;
    return ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE) == 0;
#else
    (void)start, (void)size;
    return false;
#endif
}

TPagesAhead::TPagesAhead(void* start, size_t size, TOrder order) {
    if (start == nullptr || size < WorthFrom) return;
    // The slot goes back as soon as the pages are done, not when this object
    // goes: a plane keeps its TPagesAhead as long as the picture lives.
    TBudgetSlot slot = TBudgetSlot::Spare();
    if (!slot) return;
    FStopping = std::make_unique<std::atomic<bool>>(false);
    try {
        FWorker = StartLent(std::move(slot),
                            [bytes = static_cast<uint8_t*>(start), size, order, stopping = FStopping.get()]() noexcept {
                                Populate(bytes, size, order, *stopping);
                            });
    } catch (const std::system_error&) {
        // The writer meets the pages itself.
    }
}

TPagesAhead::~TPagesAhead() { Stop(); }

TPagesAhead& TPagesAhead::operator=(TPagesAhead&& other) noexcept {
    Stop();
    FStopping = std::move(other.FStopping);
    FWorker = std::move(other.FWorker);
    return *this;
}

void TPagesAhead::Stop() {
    if (!FWorker.joinable()) return;
    FStopping->store(true, std::memory_order_relaxed);
    FWorker.join();
}
