#pragma once
#include <string>

#include "torvincore/MachineSource.h"

namespace torvin::core {

// The ethtool driver-information answer (ETHTOOL_GDRVINFO) of this machine's
// interface `name`: ok with the four texts, absent when there is no such
// interface or its driver gives none, unreadable with the error otherwise.
// Absent on a system without the ioctl.
RecordedNetDriver queryNetDriver(const std::string& name, NVeltroTorvin20::EMachineStatus& status);

}  // namespace torvin::core
