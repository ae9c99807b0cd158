/*
 * Detects the machine's IPMI support, describes it to a simulated server and, if a device was
 * found, wraps that backend in the IPMI module's before installing it.
 */
#include "IpmiModuleLoader.h"
#include "IpmiPresence.h"
#include "SimulatedBackend.h"
#include "spdriver/LiveBackend.h"
#include "torvincore/Log.h"

namespace torvin::spdriver {

void useLiveBackend(const LiveBackendOptions& options) {
    const IpmiPresence presence = detectIpmi(options);
    SimulatedServer machine;  // no service processor
    machine.bmc = presence.bmcMachine;
    machine.ipmiDrivers = presence.driversPresent;
    std::unique_ptr<Backend> backend = std::make_unique<SimulatedBackend>(std::move(machine));
    if (presence.device) {
        try {
            // ipmiModule() runs before the argument is moved from, so when it throws, backend
            // still holds the simulated one to install.
            backend = ipmiModule().device(std::move(backend), presence.device->string());
        } catch (const IpmiModuleMissing& e) {
            // The machine still answers; only its IPMI requests fail.
            core::logLibraryMessage("spdriver", 1, e.what());
        }
    }
    installBackend(std::move(backend));
    clearTrace();
}

}  // namespace torvin::spdriver
