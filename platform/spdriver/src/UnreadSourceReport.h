#pragma once
#include <string>

#include "spdriver/Export.h"

namespace torvin::spdriver {

// Hands a peer that could not be read to the host's handler, if it set one.
// Exported for the library's FreeIPMI module.
SPDRIVER_API void reportUnreadSource(const std::string& source, const std::string& reason);
// Records that an IPMI request got no usable answer from its peer.
// Exported for the library's FreeIPMI module.
SPDRIVER_API void noteUnansweredIpmiRequest();

}  // namespace torvin::spdriver
