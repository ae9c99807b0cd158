#pragma once
#include <string>
#include <vector>

#include "run/RunProblems.h"
#include "torvincore/HostConfig.h"

namespace torvin::cli {

// The neighbour instances of the devices a sysfs walk found, and each device
// it had to skip: a problem of the run, with the path and the reason.
struct DeviceScan {
    std::vector<core::NeighbourInstance> instances;
    std::vector<RunProblem> skipped;
};

}  // namespace torvin::cli
