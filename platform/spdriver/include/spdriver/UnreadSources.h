#pragma once
// How the library tells its host program about an IPMI peer it was asked to
// talk to and could not: a BMC that does not answer or refuses the login, an
// IPMI device that cannot be opened. The host decides what a user sees of it
// (torvin: a line on standard error, an entry of the run's problems, exit
// code 4); the library logs it either way.
#include <functional>
#include <string>

#include "spdriver/Export.h"

namespace torvin::spdriver {

// source names the peer ("BMC 10.0.0.5:623 as admin", "IPMI device
// /dev/ipmi0"); reason says what went wrong ("cannot open: connection timeout").
using UnreadSourceHandler = std::function<void(const std::string& source, const std::string& reason)>;

// Replaces the handler; an empty one drops the reports.
SPDRIVER_API void setUnreadSourceHandler(UnreadSourceHandler handler);

}  // namespace torvin::spdriver
