#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "IpmiSession.h"
#include "torvincore/HostConfig.h"

namespace torvin::spdriver {

// The VeltroSG_IPMIFRU neighbour class as the BMC behind `session` describes
// its FRU devices: read once per run, on the first enumeration. Without an
// open session the class is empty.
std::function<std::vector<core::NeighbourInstance>()> fruNeighbourProvider(std::weak_ptr<IpmiSession> session);

}  // namespace torvin::spdriver
