/*
 * Counts a budget's slots in one atomic counter. TryTake raises the counter only while it is below
 * the limit, Take waits on the atomic until a Give lowers it, and Give wakes every waiter. A
 * thread-local pointer names the budget current on this thread: TBudgetScope sets it and restores
 * the previous one when it ends, TBudgetSlot returns its slot when destroyed or reassigned, and
 * TBudgetPause hands the thread's slot back for the length of a wait.
 */
#include "base/thread_budget.h"

#include <algorithm>

namespace {

thread_local TThreadBudget* Current = nullptr;

}  // namespace

TThreadBudget::TThreadBudget(unsigned slots) : FSlots(std::max(1u, slots)) {}

unsigned TThreadBudget::MachineThreads() { return std::max(1u, std::thread::hardware_concurrency()); }

bool TThreadBudget::TryTake() noexcept {
    unsigned used = FInUse.load(std::memory_order_relaxed);
    do {
        // On failure compare_exchange_weak reloads used, so the limit is checked again against the
        // fresh count.
        if (used >= FSlots) return false;
    } while (!FInUse.compare_exchange_weak(used, used + 1, std::memory_order_acquire, std::memory_order_relaxed));
    unsigned peak = FPeak.load(std::memory_order_relaxed);
    // Peak only rises: the loop stops as soon as any thread has stored a value at least as high.
    while (peak < used + 1 && !FPeak.compare_exchange_weak(peak, used + 1, std::memory_order_relaxed)) {}
    return true;
}

void TThreadBudget::Take() noexcept {
    while (!TryTake()) {
        const unsigned used = FInUse.load(std::memory_order_relaxed);
        // The wait sleeps only while the count still equals the full value just seen; Give changes
        // it, and notify_all wakes this thread to try again.
        if (used >= FSlots) FInUse.wait(used, std::memory_order_relaxed);
    }
}

void TThreadBudget::Give() noexcept {
    FInUse.fetch_sub(1, std::memory_order_release);
    FInUse.notify_all();
}

TThreadBudget* CurrentThreadBudget() noexcept { return Current; }

TBudgetSlot TBudgetSlot::Spare() noexcept {
    TThreadBudget* const budget = Current;
    if (budget == nullptr || !budget->TryTake()) return TBudgetSlot();
    return TBudgetSlot(budget);
}

TBudgetSlot TBudgetSlot::Take(TThreadBudget& budget) noexcept {
    budget.Take();
    return TBudgetSlot(&budget);
}

TBudgetSlot& TBudgetSlot::operator=(TBudgetSlot&& other) noexcept {
    if (this != &other) {
        if (FBudget) FBudget->Give();
        FBudget = std::exchange(other.FBudget, nullptr);
    }
    return *this;
}

TBudgetSlot::~TBudgetSlot() {
    if (FBudget) FBudget->Give();
}

TBudgetScope::TBudgetScope(TThreadBudget& budget) : FPrevious(Current) {
    if (Current != &budget) FSlot = TBudgetSlot::Take(budget);
    Current = &budget;
}

TBudgetScope::TBudgetScope(TBudgetSlot slot) noexcept : FPrevious(Current), FSlot(std::move(slot)) {
    // An empty slot leaves the current budget null on this thread.
    Current = FSlot.FBudget;
}

TBudgetScope::~TBudgetScope() { Current = FPrevious; }

// A thread in a scope holds exactly one slot: the outermost scope's.
TBudgetPause::TBudgetPause() noexcept : FBudget(Current) {
    if (FBudget) FBudget->Give();
}

TBudgetPause::~TBudgetPause() {
    if (FBudget) FBudget->Take();
}
