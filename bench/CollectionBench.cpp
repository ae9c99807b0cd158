#include "BenchHost.h"

namespace spfw::bench {
namespace {

// The first query: the whole collection run, on servers scaled by SP nodes
// and components per node. It asks for no class, so nothing but the run is
// timed. The SP answers at once; what is timed is the plug-in with the host
// layer and the simulated SP library under it.
void collection(benchmark::State& state) {
    const ServerScale scale = componentScale(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    BenchHost host(profileJson(scale));
    const ClassRequest nothing;
    for (auto _ : state) {
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
        host.query(nothing);
    }
    checkCollection(host, scale);
    const auto commands = static_cast<double>(sentCommands().total());
    state.counters["sp_commands"] = commands;
    state.counters["cpu_per_sp_command"] =
        benchmark::Counter(commands, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["instances"] = static_cast<double>(host.storedInstances());
    state.SetComplexityN(static_cast<benchmark::IterationCount>(commands));
}
BENCHMARK(collection)
    ->ArgNames({"nodes", "dimms"})
    ->ArgsProduct({{1, 2, 8, 32}, {0, 8, 64}})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace spfw::bench
