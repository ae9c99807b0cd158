#include "LatencySleep.h"

#include <thread>

#include "spdriver/SimulatedServer.h"

namespace torvin::spdriver {

namespace {

void sleepOnSteadyClock(std::chrono::nanoseconds duration) {
    // One sleep can end early where the system's timer is coarser than the
    // steady clock (Windows: a millisecond short), so it sleeps again until
    // the clock has reached the deadline.
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_until(deadline);
}

LatencySleep& currentSleep() {
    static LatencySleep sleep = sleepOnSteadyClock;
    return sleep;
}

}  // namespace

void setLatencySleep(LatencySleep sleep) {
    currentSleep() = sleep ? std::move(sleep) : LatencySleep(sleepOnSteadyClock);
}

void sleepForLatency(std::chrono::nanoseconds duration) { currentSleep()(duration); }

}  // namespace torvin::spdriver
