// The benchmarks' main: they run on the machine's threads, as the window and
// the palette tool have them.

#include <benchmark/benchmark.h>

#include "base/thread_budget.h"

int main(int argc, char** argv) {
    TThreadBudget threads(TThreadBudget::MachineThreads());
    const TBudgetScope scope(threads);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
