// Batches made on one thread and read on another: every batch read once, in
// order, one call at a time, and a throw on either side ends the work
// without a hang and reaches the caller.

#include "pictures/row_batches.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "base/exception.h"
#include "base/thread_budget.h"

namespace {

constexpr int Batches = 40;
constexpr size_t Room = 1000;

// Batch b holds its pixels numbered from b × Room, and is one pixel short
// when b is odd: the reader must get the count the maker gave.
size_t MakeNumbered(int batch, uint32_t* pixels) {
    const size_t count = Room - size_t(batch % 2);
    for (size_t k = 0; k < count; ++k) pixels[k] = uint32_t(size_t(batch) * Room + k);
    return count;
}

}  // namespace

TEST(RowBatches, EveryBatchIsReadOnceInOrderWhateverTheThreads) {
    for (unsigned slots : {2u, 1u}) {
        TThreadBudget budget(slots);
        const TBudgetScope scope(budget);
        std::vector<uint32_t> read;
        std::atomic<bool> busy{false};
        int elsewhere = 0;
        const std::thread::id maker = std::this_thread::get_id();
        HandBatches(Batches, Room, MakeNumbered, [&](const uint32_t* pixels, size_t count) {
            EXPECT_FALSE(busy.exchange(true));
            read.insert(read.end(), pixels, pixels + count);
            elsewhere += std::this_thread::get_id() != maker;
            busy = false;
        });
        std::vector<uint32_t> expected;
        for (int batch = 0; batch < Batches; ++batch)
            for (size_t k = 0; k < Room - size_t(batch % 2); ++k)
                expected.push_back(uint32_t(size_t(batch) * Room + k));
        EXPECT_EQ(read, expected) << slots << " slots";
        EXPECT_EQ(elsewhere, slots == 2 ? Batches : 0);
    }
}

TEST(RowBatches, AThrowOnEitherSideReachesTheCaller) {
    for (unsigned slots : {2u, 1u}) {
        TThreadBudget budget(slots);
        const TBudgetScope scope(budget);
        for (int failAt : {0, 3, Batches - 1}) {
            int readBatches = 0;
            const auto failingMaker = [&](int batch, uint32_t* pixels) -> size_t {
                if (batch == failAt) throw Exception("maker failed");
                return MakeNumbered(batch, pixels);
            };
            const auto counting = [&](const uint32_t*, size_t) { ++readBatches; };
            try {
                HandBatches(Batches, Room, failingMaker, counting);
                ADD_FAILURE() << "nothing raised";
            } catch (const Exception& error) {
                EXPECT_EQ(error.Message(), "maker failed");
            }
            EXPECT_LE(readBatches, failAt);

            int calls = 0;
            const auto failingReader = [&](const uint32_t*, size_t) {
                if (calls++ == failAt) throw Exception("reader failed");
            };
            try {
                HandBatches(Batches, Room, MakeNumbered, failingReader);
                ADD_FAILURE() << "nothing raised";
            } catch (const Exception& error) {
                EXPECT_EQ(error.Message(), "reader failed");
            }
            EXPECT_EQ(calls, failAt + 1) << "no batch is read after the reader raised";
        }
    }
}
