#include <array>
#include <string>

#include "plugin/SPFirmwareVpd.h"
#include "torvin/TOSSpecific.h"

namespace spfirmwarevpd {

namespace {
// Machine types that may carry a Vexa console card.
const std::array<const char*, 12> kVexaMachineTypes = {"5301", "5302", "5303", "5304", "5305", "5306",
                                                       "5307", "5308", "5309", "5310", "5311", "5312"};
}  // namespace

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
    for (const char* vexa : kVexaMachineTypes) {
        if (type.find(vexa) != std::string::npos) return true;
    }
    return false;
}

}  // namespace spfirmwarevpd
