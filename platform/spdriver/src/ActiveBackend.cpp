#include "Backend.h"
#include "SimulatedBackend.h"

namespace torvin::spdriver {

namespace {

std::unique_ptr<Backend>& slot() {
    static std::unique_ptr<Backend> backend = std::make_unique<SimulatedBackend>(SimulatedServer{});
    return backend;
}

}  // namespace

Backend& activeBackend() { return *slot(); }

void installBackend(std::unique_ptr<Backend> backend) { slot() = std::move(backend); }

void useSimulatedServer(SimulatedServer server) {
    installBackend(std::make_unique<SimulatedBackend>(std::move(server)));
    clearTrace();
}

}  // namespace torvin::spdriver
