#pragma once
#include <filesystem>
#include <optional>

#include "spdriver/LiveBackend.h"

namespace torvin::spdriver {

// What this machine shows of IPMI.
struct IpmiPresence {
    std::optional<std::filesystem::path> device;  // the kernel's IPMI device node
    bool driversPresent = false;
    bool bmcMachine = false;
};

IpmiPresence detectIpmi(const LiveBackendOptions& options);

}  // namespace torvin::spdriver
