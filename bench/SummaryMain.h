#pragma once
// The main of a benchmark program that prints a summary of its own before the benchmarks:
//   bench_x                   # the summary, then the benchmarks
//   bench_x --skip-summary    # the benchmarks only (for profiling one of them)
// Heap allocations are counted from the start (BenchAllocations).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchAllocations.h"

inline int RunSummaryAndBenchmarks(int argc, char** argv, void (*summary)()) {
    BenchAllocations::Install();
    if (argc > 1 && std::string(argv[1]) == "--skip-summary") {
        argv[1] = argv[0];
        --argc;
        ++argv;
    } else {
        summary();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
