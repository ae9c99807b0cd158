#include "Backend.h"
#include "SimulatedBackend.h"
#include "spdriver/LiveMachine.h"
#include "spdriver/Trace.h"

namespace torvin::spdriver {

// In-band IPMI goes through FreeIPMI, which the Windows build goes without.
void useLiveMachine(const LiveOptions&) {
    installBackend(std::make_unique<SimulatedBackend>(SimulatedServer{}));
    clearTrace();
}

}  // namespace torvin::spdriver
