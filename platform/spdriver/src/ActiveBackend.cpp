/*
 * Holds the one backend the library answers from, created on first use as a server without a
 * service processor. Installing another destroys the previous one, so references from
 * activeBackend() do not outlast it.
 */
#include "Backend.h"
#include "SimulatedBackend.h"

#include <utility>

namespace torvin::spdriver {

namespace {

std::unique_ptr<Backend> serverWithoutSp() { return std::make_unique<SimulatedBackend>(SimulatedServer{}); }

std::unique_ptr<Backend>& slot() {
    static std::unique_ptr<Backend> backend = serverWithoutSp();
    return backend;
}

}  // namespace

Backend& activeBackend() { return *slot(); }

void installBackend(std::unique_ptr<Backend> backend) { slot() = std::move(backend); }

// Leaves a default backend behind, so the slot is not empty while the caller owns the old one.
std::unique_ptr<Backend> releaseBackend() { return std::exchange(slot(), serverWithoutSp()); }

void useSimulatedServer(SimulatedServer server) {
    installBackend(std::make_unique<SimulatedBackend>(std::move(server)));
    clearTrace();
}

}  // namespace torvin::spdriver
