#include "BenchHost.h"

namespace spfw::bench {
namespace {

// The layout table read into layouts, as the SP firmware reader does once per
// run. The table is repeated `copies` times to show the cost follows its length.
void parseLayouts(benchmark::State& state) {
    BenchHost host(R"({"format": 1})");
    const std::vector<std::string>& table = host.plugin().layoutStrings;
    std::vector<std::string> entries;
    for (long c = 0; c < state.range(0); ++c) entries.insert(entries.end(), table.begin(), table.end());

    std::size_t layouts = 0;
    for (auto _ : state) {
        const auto parsed = spfirmwarevpd::SPFirmwareVpd::parseLayouts(entries);
        layouts = parsed.size();
        benchmark::DoNotOptimize(parsed.data());
    }
    if (layouts != 4 * static_cast<std::size_t>(state.range(0)))
        reportFault("parsed " + std::to_string(layouts) + " layouts");
    state.counters["cpu_per_entry"] =
        benchmark::Counter(static_cast<double>(entries.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetComplexityN(static_cast<benchmark::IterationCount>(entries.size()));
}
BENCHMARK(parseLayouts)->ArgName("copies")->Arg(1)->Arg(10)->Arg(100)->Complexity(benchmark::oN);

}  // namespace
}  // namespace spfw::bench
