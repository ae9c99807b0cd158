#pragma once
#include <chrono>

namespace torvin::spdriver {

// Waits `duration` with the function set by setLatencySleep.
void sleepForLatency(std::chrono::nanoseconds duration);

}  // namespace torvin::spdriver
