/*
 * Wraps the installed backend in the one the IPMI module makes for a BMC connection.
 */
#include "Backend.h"
#include "IpmiModuleLoader.h"
#include "spdriver/BmcConnection.h"

namespace torvin::spdriver {

void useBmc(const BmcConnection& connection) {
    const IpmiModule* module = nullptr;
    try {
        module = &ipmiModule();
    } catch (const IpmiModuleMissing& e) {
        throw BmcConfigError(std::string("--bmc: ") + e.what());
    }
    // Comes before releaseBackend(), so a missing module throws while the old backend is still
    // installed.
    const BackendWrapper wrap = module->bmc(connection);
    installBackend(wrap(releaseBackend()));
}

}  // namespace torvin::spdriver
