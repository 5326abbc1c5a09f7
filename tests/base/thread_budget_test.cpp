// The thread budget: lent threads only while a slot is free, work nested on
// a lent thread drawing from the same budget, and failures on the other
// thread reaching the caller as they were raised.

#include "base/thread_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/exception.h"
#include "base/two_threads.h"

TEST(ThreadBudget, SparesOnlyTheSlotsNotHeld) {
    TThreadBudget threads(3);
    EXPECT_FALSE(TBudgetSlot::Spare()) << "no budget current: no thread to lend";
    {
        const TBudgetScope scope(threads);
        EXPECT_EQ(CurrentThreadBudget(), &threads);
        {
            // The same budget again on this thread holds no second slot.
            const TBudgetScope nested(threads);
            TBudgetSlot first = TBudgetSlot::Spare();
            TBudgetSlot second = TBudgetSlot::Spare();
            EXPECT_TRUE(first && second);
            EXPECT_FALSE(TBudgetSlot::Spare());
            first = TBudgetSlot();
            EXPECT_TRUE(TBudgetSlot::Spare()) << "a slot given back is free again";
        }
        EXPECT_EQ(CurrentThreadBudget(), &threads);
    }
    EXPECT_EQ(CurrentThreadBudget(), nullptr);
    EXPECT_EQ(threads.Peak(), 3u);
}

TEST(ThreadBudget, APauseLendsTheSlotHeldEvenInANestedScope) {
    TThreadBudget threads(1);
    { const TBudgetPause outside; }  // no budget: nothing to give or take
    const TBudgetScope scope(threads);
    const TBudgetScope nested(threads);
    EXPECT_FALSE(TBudgetSlot::Spare());
    {
        const TBudgetPause idle;
        TBudgetSlot lent = TBudgetSlot::Spare();
        EXPECT_TRUE(lent) << "the paused thread's slot";
        EXPECT_FALSE(TBudgetSlot::Spare());
    }
    EXPECT_FALSE(TBudgetSlot::Spare()) << "taken back when the pause ends";
    EXPECT_EQ(threads.Peak(), 1u);
}

TEST(ThreadBudget, AScopeWaitsForAFreeSlot) {
    TThreadBudget threads(1);
    std::atomic<bool> entered{false};
    std::thread other;
    {
        const TBudgetScope scope(threads);
        other = std::thread([&] {
            const TBudgetScope waiting(threads);
            entered = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(entered) << "a second thread ran on a one-slot budget";
    }
    other.join();
    EXPECT_TRUE(entered);
    EXPECT_EQ(threads.Peak(), 1u);
}

TEST(ThreadBudget, TwoThreadsOnlyWhenASlotIsFree) {
    constexpr size_t Count = 1000;
    for (unsigned slots : {1u, 2u}) {
        TThreadBudget threads(slots);
        const TBudgetScope scope(threads);
        std::vector<std::thread::id> ranBy(Count);
        OnTwoThreads(Count, 10, [&](size_t first, size_t last) noexcept {
            for (size_t i = first; i < last; ++i) ranBy[i] = std::this_thread::get_id();
        });
        const auto here = std::this_thread::get_id();
        EXPECT_EQ(ranBy.front(), here) << slots;
        if (slots == 1)
            EXPECT_EQ(ranBy.back(), here);
        else
            EXPECT_NE(ranBy.back(), here);
        EXPECT_EQ(threads.Peak(), slots);
    }
}

TEST(ThreadBudget, WorkOnALentThreadDrawsFromTheSameBudget) {
    TThreadBudget threads(2);
    const TBudgetScope scope(threads);
    auto nested = OnOtherThread([&threads] {
        EXPECT_EQ(CurrentThreadBudget(), &threads);
        // Both slots are held: this one and the caller's.
        bool lent = false;
        OnTwoThreads(100, 1, [&lent, caller = std::this_thread::get_id()](size_t first, size_t) noexcept {
            if (first != 0) lent = std::this_thread::get_id() != caller;
        });
        return std::make_pair(std::this_thread::get_id(), lent);
    });
    const auto [ranOn, lent] = nested.get();
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(lent);
    EXPECT_EQ(threads.Peak(), 2u);
    EXPECT_TRUE(TBudgetSlot::Spare()) << "the lent slot came back";
}

TEST(ThreadBudget, AThrowOnTheOtherThreadReachesTheCallerAsRaised) {
    // Lent a thread (two slots) and run here when asked (one slot).
    for (unsigned slots : {2u, 1u}) {
        TThreadBudget threads(slots);
        const TBudgetScope scope(threads);
        auto failing = OnOtherThread([]() -> int { throw EFOpenError("Cannot open file \"x.png\""); });
        try {
            failing.get();
            ADD_FAILURE() << "nothing raised with " << slots << " slots";
        } catch (const EFOpenError& error) {
            EXPECT_STREQ(error.ClassName(), "EFOpenError");
            EXPECT_EQ(error.Message(), "Cannot open file \"x.png\"");
        }
        auto outOfRange = OnOtherThread([] { return std::vector<int>().at(1); });
        EXPECT_THROW(outOfRange.get(), std::out_of_range) << slots;
        if (slots == 2) {
            EXPECT_TRUE(TBudgetSlot::Spare()) << "the slot of the failed work came back";
        }
    }
}
