#include "LatencySleep.h"

#include <thread>

#include "spdriver/SimulatedServer.h"

namespace torvin::spdriver {

namespace {

void sleepOnSteadyClock(std::chrono::nanoseconds duration) {
    std::this_thread::sleep_until(std::chrono::steady_clock::now() + duration);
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
