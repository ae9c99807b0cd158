#include "Backend.h"
#include "SimulatedBackend.h"
#include "spdriver/LiveBackend.h"
#include "spdriver/Trace.h"

namespace torvin::spdriver {

// In-band IPMI goes through FreeIPMI, which the Windows build goes without.
void useLiveBackend(const LiveBackendOptions&) {
    installBackend(std::make_unique<SimulatedBackend>(SimulatedServer{}));
    clearTrace();
}

}  // namespace torvin::spdriver
