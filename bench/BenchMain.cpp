#include <benchmark/benchmark.h>

#include "BenchHost.h"

// Like BENCHMARK_MAIN, but a benchmark that saw the plug-in go wrong makes the
// run fail, so that the smoke run in the tests catches it.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return spfw::bench::faultSeen() ? 1 : 0;
}
