#include <chrono>

#include <thread>

#include "BenchHost.h"
#include "spdriver/SimulatedServer.h"

namespace spfw::bench {
namespace {

// The collection run against an SP that takes latencyMs for every command:
// its wall time over the time the SP's commands took shows what the plug-in
// and the host add to the waiting. The simulator's sleeps are timed, since
// they oversleep by the kernel's wake-up latency.
void collectionWaitingOnSp(benchmark::State& state) {
    std::chrono::steady_clock::duration slept{};
    torvin::spdriver::setLatencySleep([&slept](std::chrono::nanoseconds latency) {
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_until(start + latency);
        slept += std::chrono::steady_clock::now() - start;
    });
    ServerScale scale = componentScale(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    scale.latencyMs = static_cast<double>(state.range(2));
    BenchHost host(profileJson(scale));
    const ClassRequest nothing;
    std::chrono::steady_clock::duration wall{};
    for (auto _ : state) {
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        host.query(nothing);
        wall += std::chrono::steady_clock::now() - start;
    }
    checkCollection(host, scale);
    const CommandCount sent = sentCommands();
    const CommandCount least = leastCommands(scale);
    state.counters["sp_commands"] = static_cast<double>(sent.total());
    state.counters["least_commands"] = static_cast<double>(least.total());
    state.counters["unanswered"] = static_cast<double>(sent.unanswered);
    // The SP's time is what its commands really took, oversleeping included;
    // against the nominal latencies, the kernel's wake-up counts as overhead.
    const double wallSeconds = std::chrono::duration<double>(wall).count();
    const double nominalSeconds =
        static_cast<double>(state.iterations()) * static_cast<double>(sent.total()) * scale.latencyMs / 1e3;
    state.counters["overhead_ratio"] = wallSeconds / std::chrono::duration<double>(slept).count();
    state.counters["ratio_to_nominal"] = wallSeconds / nominalSeconds;
    torvin::spdriver::setLatencySleep({});
}
BENCHMARK(collectionWaitingOnSp)
    ->ArgNames({"nodes", "dimms", "latency_ms"})
    ->Args({1, 8, 1})
    ->Args({1, 8, 10})
    ->Args({2, 8, 10})
    ->Args({1, 0, 10})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace spfw::bench
