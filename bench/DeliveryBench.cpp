#include "BenchHost.h"

namespace spfw::bench {
namespace {

// Later queries only hand the stored instances to the host. The server
// carries `instances` DIMMs, at most 250 to a node.
void secondQuery(benchmark::State& state) {
    constexpr long kDimmsPerNode = 250;
    const long instances = state.range(0);
    const long nodes = (instances + kDimmsPerNode - 1) / kDimmsPerNode;
    ServerScale scale;
    scale.nodes = static_cast<int>(nodes);
    scale.dimms = static_cast<int>(instances / nodes);
    BenchHost host(profileJson(scale));
    const ClassRequest vpd = host.request({"VeltroSG_Vpd"});
    host.query(vpd);  // the first query collects

    std::size_t delivered = 0;
    for (auto _ : state) delivered = host.query(vpd);

    if (static_cast<long>(delivered) != instances)
        reportFault("delivered " + std::to_string(delivered) + " of " + std::to_string(instances));
    state.counters["cpu_per_instance"] = benchmark::Counter(
        static_cast<double>(delivered), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetComplexityN(static_cast<benchmark::IterationCount>(delivered));
}
BENCHMARK(secondQuery)
    ->ArgName("instances")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace spfw::bench
