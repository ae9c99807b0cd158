#pragma once
#include <string>
#include <vector>

#include "run/SourceProblems.h"
#include "torvincore/HostConfig.h"

namespace torvin::cli {

// The neighbour instances of the devices a sysfs walk found, and each device
// it had to skip: a problem of the run, with the path and the reason.
struct DeviceScan {
    std::vector<core::NeighbourInstance> instances;
    std::vector<SourceProblem> skipped;
};

}  // namespace torvin::cli
