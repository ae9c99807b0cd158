#include <array>
#include <string>

#include "plugin/Products.h"
#include "plugin/SPFirmwareVpd.h"
#include "torvin/TOSSpecific.h"

namespace spfirmwarevpd {

void SPFirmwareVpd::getMachineType(unsigned& status, std::string& type) {
    // Made once: every collector asks for the machine type.
    static const std::string kEntered = "getMachineType() entered.";
    static const std::string kCompleted = "getMachineType() completed.";
    log(3, kEntered);
    status = kStatusOk;
    type = NVeltroTorvin20::TOSSpecific::GetMachineTypeFromID();
    log(3, kCompleted);
}

bool SPFirmwareVpd::isVexaMachineType(std::string type) {
    for (const std::string_view vexa : kVexaMachineTypes) {
        if (type.find(vexa) != std::string::npos) return true;
    }
    return false;
}

}  // namespace spfirmwarevpd
