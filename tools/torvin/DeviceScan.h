#pragma once
#include <string>
#include <vector>

#include "torvincore/HostConfig.h"

namespace torvin::cli {

// The neighbour instances of the devices a sysfs walk found, and each device
// it had to skip, with the path and the reason.
struct DeviceScan {
    std::vector<core::NeighbourInstance> instances;
    std::vector<std::string> skipped;
};

}  // namespace torvin::cli
