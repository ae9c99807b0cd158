#pragma once
#include <vector>

#include "bmc/BmcDeviceId.h"
#include "firmware/FirmwareIdentity.h"

namespace serverinventory {

class SourceContext;

// The BMC's firmware ("bmc") as its Get Device ID answer gives it: the
// firmware revision as the IPMI tools print it ("9.08"), with the IPMI
// version, the manufacturer's IANA number, the product ID and, where the BMC
// gives them, the four auxiliary revision bytes.
FirmwareIdentity bmcIdentity(const bmc::BmcDeviceId& id);

// The BMC of this machine (in-band) or the one --bmc names; none where the
// machine shows neither a BMC nor an IPMI device or no answer came. A BMC that
// refuses or answers too short is reported as a source that could not be read.
std::vector<FirmwareIdentity> readBmcFirmware(SourceContext& context);

}  // namespace serverinventory
