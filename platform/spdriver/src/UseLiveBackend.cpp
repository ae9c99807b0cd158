#include "IpmiBackend.h"
#include "IpmiPresence.h"
#include "SimulatedBackend.h"
#include "spdriver/LiveBackend.h"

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
    }
    installBackend(std::make_unique<IpmiBackend>(std::make_unique<SimulatedBackend>(SimulatedServer{}),
                                                 std::move(session),
                                                 IpmiBackend::Facts{presence.bmcMachine, presence.driversPresent}));
    clearTrace();
}

}  // namespace torvin::spdriver
