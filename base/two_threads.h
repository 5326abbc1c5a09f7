#pragma once
// A range of independent items worked through on this thread and one more,
// the other thread lent by the current thread budget when it has one free.

#include <cstddef>
#include <future>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#include "base/thread_budget.h"

// Starts work() on another thread when the budget has one free; otherwise it
// runs here, when its result is asked for. Either way the future gives its
// result or its exception, as thrown, and waits for it when destroyed unasked.
template <class Work>
auto OnOtherThread(Work work) -> std::future<decltype(work())> {
    if (TBudgetSlot slot = TBudgetSlot::Spare()) {
        try {
            return std::async(std::launch::async, [slot = std::move(slot), work]() mutable {
                const TBudgetScope scope(std::move(slot));
                return work();
            });
        } catch (const std::system_error&) {
            // No thread to be had: the slot went back with the task.
        }
    }
    return std::async(std::launch::deferred, std::move(work));
}

// Runs work(first, last) over [0, count / 2) on this thread and over
// [count / 2, count) on a second one, or both here when the budget has no
// thread free or none can be had; returns when both halves are done. `work`
// must be noexcept: the halves are meant for plain loops over memory, and a
// throw on the other thread could reach no one. Below `minimum` items
// everything runs here, where a thread would cost more than it saves.
template <class Work>
void OnTwoThreads(size_t count, size_t minimum, const Work& work) {
    static_assert(std::is_nothrow_invocable_v<const Work&, size_t, size_t>, "OnTwoThreads takes noexcept work");
    TBudgetSlot slot;
    if (count >= minimum) slot = TBudgetSlot::Spare();
    if (!slot) {
        work(size_t{0}, count);
        return;
    }
    const size_t split = count / 2;
    std::thread other;
    try {
        other = StartLent(std::move(slot), [&work, split, count]() noexcept { work(split, count); });
    } catch (const std::system_error&) {
        work(split, count);
    }
    work(size_t{0}, split);
    if (other.joinable()) other.join();
}
