#include "BmcBackend.h"
#include "FruNeighbours.h"
#include "IpmiBackend.h"
#include "IpmiModule.h"
#include "torvincore/ObjectManager.h"

namespace torvin::spdriver {

namespace {

// Only the kernel's driver: probing raw KCS ports could disturb a BMC that
// the kernel already drives, and needs I/O privileges.
std::unique_ptr<Backend> deviceBackend(std::unique_ptr<Backend> other, const std::string& deviceNode) {
    auto session = std::make_shared<IpmiSession>("IPMI device " + deviceNode, [deviceNode](ipmi_ctx_t context) {
        return ipmi_ctx_open_inband(context, IPMI_DEVICE_OPENIPMI, 1, 0, 0, deviceNode.c_str(), 0,
                                    IPMI_FLAGS_DEFAULT) == 0;
    });
    // The BMC behind the device describes the machine's FRUs, as it does over
    // LAN with --bmc.
    core::ObjectManager::instance().setNeighbourProvider("VeltroSG_IPMIFRU", fruNeighbourProvider(session));
    return std::make_unique<IpmiBackend>(std::move(other), std::move(session), std::nullopt);
}

constexpr IpmiModule kModule{&bmcBackend, &deviceBackend};

}  // namespace

}  // namespace torvin::spdriver

extern "C" __attribute__((visibility("default"))) const torvin::spdriver::IpmiModule* torvin_spdriver_ipmi_module() {
    return &torvin::spdriver::kModule;
}
