#include "analysis/luminosity.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "base/exception.h"
#include "base/thread_budget.h"

// The sort spends nearly all its time in the two scans of a partition, each
// asking "is this key brighter (darker) than the pivot beyond the tolerance?".
// For a fixed pivot both answers are monotone in the key: above the pivot the
// tolerance is the pivot's own, so the difference alone decides; below it the
// tolerance grows by at most a ten-thousandth of what the difference grows.
// Each question is therefore one float comparison against a threshold found
// once per partition, and the sort makes exactly the swaps it made before.

namespace {

constexpr float Infinity = std::numeric_limits<float>::infinity();

// The float nearest a double, infinite beyond float's range.
float ToFloat(double value) {
    if (std::fabs(value) > std::numeric_limits<float>::max()) return value > 0 ? Infinity : -Infinity;
    return static_cast<float>(value);
}

// std::nextafter towards +infinity and -infinity, inline: the thresholds of
// every partition take a few steps.
float NextUp(float x) {
    if (x == Infinity) return x;
    if (x == 0) return std::numeric_limits<float>::denorm_min();
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    return std::bit_cast<float>(x > 0 ? bits + 1 : bits - 1);
}
float NextDown(float x) { return -NextUp(-x); }

bool Brighter(float key, float pivot) { return CompareValue(pivot, key, 0) < 0; }
bool Darker(float key, float pivot) { return CompareValue(pivot, key, 0) > 0; }

// The least float that is brighter than the pivot beyond the tolerance.
float BrighterFrom(float pivot) {
    const double tolerance = std::max(std::fabs(double{pivot}) / 10000, 1e-4);
    float key = ToFloat(double{pivot} + tolerance);
    while (!Brighter(key, pivot)) key = NextUp(key);
    for (float lower = NextDown(key); Brighter(lower, pivot); lower = NextDown(key)) key = lower;
    return key;
}

// The greatest float that is darker than the pivot beyond the tolerance.
float DarkerUpTo(float pivot) {
    const double tolerance = std::max(std::fabs(double{pivot}) / 10000, 1e-4);
    float key = ToFloat(double{pivot} - tolerance);
    while (!Darker(key, pivot)) key = NextDown(key);
    for (float upper = NextUp(key); Darker(upper, pivot); upper = NextUp(key)) key = upper;
    return key;
}

// One partitioning sweep from positions i and j: brighter(key) and
// darker(key) say which side of the pivot a key belongs to beyond the
// tolerance. Returns the indices where the two parts end and begin (j < i).
template <class Brighter, class Darker>
std::pair<ptrdiff_t, ptrdiff_t> Sweep(TLuminosityPair* values, ptrdiff_t i, ptrdiff_t j, Brighter brighter,
                                      Darker darker) {
    while (i <= j) {
        while (brighter(values[i].Key)) ++i;
        while (darker(values[j].Key)) --j;
        if (i <= j) {
            if (i != j) std::swap(values[i], values[j]);
            ++i;
            --j;
        }
    }
    return {j, i};
}

// The scans of a sweep a block at a time: where in a block the left scan
// would stop is listed first, without a branch per key, and likewise for the
// right scan; then the k-th stop on the left is swapped with the k-th on the
// right. While the two blocks lie apart those are exactly the swaps of the
// sweep, in its order. Where the blocks would meet, the sweep goes on from
// where the last swaps left its scans.
constexpr int Block = 64;

std::pair<ptrdiff_t, ptrdiff_t> BlockSweep(TLuminosityPair* values, ptrdiff_t left, ptrdiff_t right, float brighter,
                                           float darker) {
    uint8_t leftStops[Block], rightStops[Block];
    int leftCount = 0, rightCount = 0, leftNext = 0, rightNext = 0;
    // The left block starts at i and the right block ends at j; a side
    // whose stops are used up scans its next block there.
    ptrdiff_t i = left, j = right;
    for (;;) {
        const ptrdiff_t needed = (leftCount == 0 ? Block : 0) + (rightCount == 0 ? Block : 0);
        const ptrdiff_t free = (rightCount == 0 ? j : j - Block) - (leftCount == 0 ? i : i + Block) + 1;
        if (free < needed) break;
        if (leftCount == 0) {
            leftNext = 0;
            for (int k = 0; k < Block; ++k) {
                leftStops[leftCount] = uint8_t(k);
                leftCount += values[i + k].Key < brighter;
            }
        }
        if (rightCount == 0) {
            rightNext = 0;
            for (int k = 0; k < Block; ++k) {
                rightStops[rightCount] = uint8_t(k);
                rightCount += values[j - k].Key > darker;
            }
        }
        const int pairs = std::min(leftCount, rightCount);
        for (int k = 0; k < pairs; ++k)
            std::swap(values[i + leftStops[leftNext + k]], values[j - rightStops[rightNext + k]]);
        leftCount -= pairs;
        rightCount -= pairs;
        leftNext += pairs;
        rightNext += pairs;
        if (leftCount == 0) i += Block;
        if (rightCount == 0) j -= Block;
    }
    if (leftCount > 0 && leftNext > 0) i += leftStops[leftNext - 1] + 1;
    if (rightCount > 0 && rightNext > 0) j -= rightStops[rightNext - 1] + 1;
    return Sweep(
        values, i, j, [brighter](float key) { return key >= brighter; }, [darker](float key) { return key <= darker; });
}

// Below this many items the comparisons themselves cost less than finding
// the two thresholds.
constexpr ptrdiff_t ThresholdsFrom = 8;

// The sweep around a copy of the middle item.
std::pair<ptrdiff_t, ptrdiff_t> Partition(TLuminosityPair* values, ptrdiff_t left, ptrdiff_t right) {
    const float pivot = values[left + (right - left) / 2].Key;
    if (right - left < ThresholdsFrom) {
        return Sweep(
            values, left, right, [pivot](float key) { return Brighter(key, pivot); },
            [pivot](float key) { return Darker(key, pivot); });
    }
    return BlockSweep(values, left, right, BrighterFrom(pivot), DarkerUpTo(pivot));
}

void SortFiniteKeys(TLuminosityPair* values, ptrdiff_t left, ptrdiff_t right) {
    do {
        if (right - left == 1) {
            if (CompareLuminosity(values[left], values[right]) > 0) std::swap(values[left], values[right]);
            return;
        }
        const auto [j, i] = Partition(values, left, right);
        if (j - left > right - i) {
            if (i < right) SortFiniteKeys(values, i, right);
            right = j;
        } else {
            if (left < j) SortFiniteKeys(values, left, j);
            left = i;
        }
    } while (left < right);
}

// Below this many items a second thread costs more than it saves.
constexpr ptrdiff_t TwoThreadItems = ptrdiff_t{1} << 16;

// The ranges still to sort, worked through by two threads. A range above a
// sixteenth of the whole is partitioned and its parts go back on the list,
// so that neither thread is left with most of the work when the pivots
// split unevenly; the others are sorted in one go, largest first. The
// ranges are disjoint and each is treated by the steps of the sort on one
// thread, so the order is the same whichever thread takes which.
class TSortWork {
public:
    TSortWork(TLuminosityPair* values, ptrdiff_t left, ptrdiff_t right)
        : FValues(values), FSplitAbove(std::max(TwoThreadItems, (right - left + 1) / 16)) {
        FRanges.reserve(64);
        FRanges.push_back({left, right});
    }

    // Nothing in it throws: the list has its room from the start, and the
    // lock and the wait fail only on a broken system.
    void Run() noexcept {
        for (;;) {
            TRange range;
            {
                std::unique_lock lock(FMutex);
                FChanged.wait(lock, [this] { return !FRanges.empty() || FInHand == 0; });
                if (FRanges.empty()) return;
                const auto largest = std::max_element(FRanges.begin(), FRanges.end(), [](TRange a, TRange b) {
                    return a.second - a.first < b.second - b.first;
                });
                range = *largest;
                FRanges.erase(largest);
                ++FInHand;
            }
            Work(range);
        }
    }

private:
    using TRange = std::pair<ptrdiff_t, ptrdiff_t>;

    void Work(TRange range) {
        const auto [left, right] = range;
        TRange parts[2] = {{0, 0}, {0, 0}};  // none
        if (right - left < FSplitAbove) {
            SortFiniteKeys(FValues, left, right);
        } else {
            const auto [j, i] = Partition(FValues, left, right);
            parts[0] = {left, j};
            parts[1] = {i, right};
        }
        for (const TRange& part : parts)
            if (part.first < part.second && !List(part)) SortFiniteKeys(FValues, part.first, part.second);
        {
            const std::lock_guard lock(FMutex);
            --FInHand;
        }
        FChanged.notify_all();
    }

    // False when the list is full: it never grows beyond the room it was
    // given, so that nothing on the other thread can fail.
    bool List(TRange range) {
        {
            const std::lock_guard lock(FMutex);
            if (FRanges.size() == FRanges.capacity()) return false;
            FRanges.push_back(range);
        }
        FChanged.notify_all();
        return true;
    }

    TLuminosityPair* const FValues;
    const ptrdiff_t FSplitAbove;
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::vector<TRange> FRanges;
    int FInHand = 0;  // ranges taken and not yet done
};

// Two threads when the budget lends a second; the parts of a range are
// sorted alike either way, so one thread alone sorts it as the two would.
void SortOnTwoThreads(TLuminosityPair* values, ptrdiff_t left, ptrdiff_t right) {
    if (right - left < TwoThreadItems) return SortFiniteKeys(values, left, right);
    TSortWork work(values, left, right);
    // Without a spare thread, this one alone takes every range.
    std::thread other = StartSpare([&work]() noexcept { work.Run(); });
    work.Run();
    if (other.joinable()) other.join();
}

}  // namespace

void QuickSort(TLuminosityPair* values, ptrdiff_t left, ptrdiff_t right) {
    if (left >= right) return;
    // A key that is not a finite number compares unequal even to itself, and
    // a scan could then run past the pivot; luminosities are always finite.
    for (ptrdiff_t k = left; k <= right; ++k)
        if (!std::isfinite(values[k].Key)) throw Exception("Luminosity is not a finite number");
    SortOnTwoThreads(values, left, right);
}

void SortByLuminosity(TPixelData& pixelData) {
    if (pixelData.size() > 1) QuickSort(pixelData.data(), 0, static_cast<ptrdiff_t>(pixelData.size()) - 1);
}
