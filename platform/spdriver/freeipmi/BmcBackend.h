#pragma once
#include "IpmiModule.h"

namespace torvin::spdriver {

// IPMI requests to a BMC over IPMI 2.0 LAN; IsBMCMachine is true.
BackendWrapper bmcBackend(const BmcConnection& connection);

}  // namespace torvin::spdriver
