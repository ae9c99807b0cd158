#include <array>
#include <string>

#include "plugin/Products.h"
#include "plugin/SPFirmwareVpd.h"
#include "torvin/TOSSpecific.h"

namespace spfirmwarevpd {

void SPFirmwareVpd::getMachineType(unsigned& status, std::string& type) {
    log(3, "getMachineType() entered.");
    status = kStatusOk;
    type = NVeltroTorvin20::TOSSpecific::GetMachineTypeFromID();
    log(3, "getMachineType() completed.");
}

bool SPFirmwareVpd::isVexaMachineType(std::string type) {
    for (const std::string_view vexa : kVexaMachineTypes) {
        if (type.find(vexa) != std::string::npos) return true;
    }
    return false;
}

}  // namespace spfirmwarevpd
