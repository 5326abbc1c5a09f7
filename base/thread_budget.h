#pragma once
// How many threads the work of one run may keep busy at once. A run (the
// window, the palette tool, a batch) sizes one budget and makes it current
// on the threads that do its work; whatever is parallel inside takes its
// extra threads from that budget, and does the work on the calling thread
// when none is free. Work nested in a batch that already runs a job per core
// then adds no threads, where each piece sizing itself for the whole machine
// would have multiplied them.

#include <atomic>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

class TThreadBudget {
public:
    // At least one slot: the thread that does the work holds it.
    explicit TThreadBudget(unsigned slots);
    TThreadBudget(const TThreadBudget&) = delete;
    TThreadBudget& operator=(const TThreadBudget&) = delete;

    // One slot per core the system reports, one when it reports none.
    static unsigned MachineThreads();

    unsigned Slots() const { return FSlots; }
    // The most slots that were held at once, for measuring the bound.
    unsigned Peak() const { return FPeak.load(std::memory_order_relaxed); }

private:
    friend class TBudgetSlot;
    friend class TBudgetScope;
    friend class TBudgetPause;

    bool TryTake() noexcept;
    void Take() noexcept;  // waits for a free slot
    void Give() noexcept;

    const unsigned FSlots;
    std::atomic<unsigned> FInUse{0};
    std::atomic<unsigned> FPeak{0};
};

// The budget that work on this thread draws from; none (nullptr) outside any
// TBudgetScope, and then parallel work runs on the calling thread alone.
TThreadBudget* CurrentThreadBudget() noexcept;

// One slot of a budget, given back when this object goes.
class TBudgetSlot {
public:
    TBudgetSlot() = default;
    // A free slot of the current budget, or an empty object when there is
    // none: every thread the budget allows is busy already.
    static TBudgetSlot Spare() noexcept;
    // A slot of `budget`, waiting for one when all are held.
    static TBudgetSlot Take(TThreadBudget& budget) noexcept;

    TBudgetSlot(TBudgetSlot&& other) noexcept : FBudget(std::exchange(other.FBudget, nullptr)) {}
    TBudgetSlot& operator=(TBudgetSlot&& other) noexcept;
    TBudgetSlot(const TBudgetSlot&) = delete;
    TBudgetSlot& operator=(const TBudgetSlot&) = delete;
    ~TBudgetSlot();

    explicit operator bool() const { return FBudget != nullptr; }

private:
    friend class TBudgetScope;
    explicit TBudgetSlot(TThreadBudget* budget) : FBudget(budget) {}

    TThreadBudget* FBudget = nullptr;
};

// Makes a budget current on this thread and counts the thread as one of its
// busy ones until the scope ends. The budget must outlive the scope and
// every thread lent from it.
class TBudgetScope {
public:
    // Holds one slot of `budget`, waiting for one when all are held; none
    // more when this thread already holds one of the same budget.
    explicit TBudgetScope(TThreadBudget& budget);
    // On a lent thread: holds the slot taken for it.
    explicit TBudgetScope(TBudgetSlot slot) noexcept;
    ~TBudgetScope();
    TBudgetScope(const TBudgetScope&) = delete;
    TBudgetScope& operator=(const TBudgetScope&) = delete;

private:
    TThreadBudget* FPrevious;
    TBudgetSlot FSlot;
};

// Gives the slot this thread holds back to its budget for a wait that keeps
// no core busy (for memory another job holds), and takes one again, waiting
// for it if the others hold them all, when it goes. Nothing outside any
// TBudgetScope.
class TBudgetPause {
public:
    TBudgetPause() noexcept;
    ~TBudgetPause();
    TBudgetPause(const TBudgetPause&) = delete;
    TBudgetPause& operator=(const TBudgetPause&) = delete;

private:
    TThreadBudget* const FBudget;
};

// A thread that runs task() holding `slot`, with the slot's budget current
// there, so that work nested in the task draws from the same budget; the
// slot goes back as the task returns. The task must be noexcept: nothing
// would catch a throw there, and the process would end. Throws
// std::system_error when no thread can be had, the slot then given back.
template <class Task>
std::thread StartLent(TBudgetSlot slot, Task task) {
    static_assert(std::is_nothrow_invocable_v<Task&>, "work on a lent thread must be declared noexcept");
    return std::thread([slot = std::move(slot), task = std::move(task)]() mutable noexcept {
        const TBudgetScope scope(std::move(slot));
        task();
    });
}

// task() on a thread of the current budget's spare slot: a joinable thread
// when a slot is free and the system gives a thread, otherwise an empty one,
// and the caller does the work itself.
template <class Task>
std::thread StartSpare(Task task) {
    TBudgetSlot slot = TBudgetSlot::Spare();
    if (!slot) return {};
    try {
        return StartLent(std::move(slot), std::move(task));
    } catch (const std::system_error&) {
        return {};
    }
}
