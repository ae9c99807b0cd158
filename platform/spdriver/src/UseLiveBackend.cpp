#include "FruNeighbours.h"
#include "IpmiBackend.h"
#include "IpmiPresence.h"
#include "ReadProblemLog.h"
#include "SimulatedBackend.h"
#include "spdriver/LiveBackend.h"
#include "torvincore/ObjectManager.h"

namespace torvin::spdriver {

void useLiveBackend(const LiveBackendOptions& options) {
    const IpmiPresence presence = detectIpmi(options);
    std::shared_ptr<IpmiSession> session;
    if (presence.device) {
        const std::string device = presence.device->string();
        // Only the kernel's driver: probing raw KCS ports could disturb a BMC
        // that the kernel already drives, and needs I/O privileges.
        session = std::make_shared<IpmiSession>("IPMI device " + device, [device](ipmi_ctx_t context) {
            return ipmi_ctx_open_inband(context, IPMI_DEVICE_OPENIPMI, 1, 0, 0, device.c_str(), 0,
                                        IPMI_FLAGS_DEFAULT) == 0;
        });
        // The BMC behind the device describes the machine's FRUs, as it does
        // over LAN with --bmc.
        core::ObjectManager::instance().setNeighbourProvider("VeltroSG_IPMIFRU", fruNeighbourProvider(session));
    }
    installBackend(std::make_unique<IpmiBackend>(std::make_unique<SimulatedBackend>(SimulatedServer{}),
                                                 std::move(session),
                                                 IpmiBackend::Facts{presence.bmcMachine, presence.driversPresent}));
    clearTrace();
    clearReadProblems();
}

}  // namespace torvin::spdriver
