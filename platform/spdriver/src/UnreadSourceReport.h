#pragma once
#include <string>

#include "spdriver/Export.h"

namespace torvin::spdriver {

// Hands a peer that could not be read to the host's handler, if it set one.
// Exported for the library's FreeIPMI module.
SPDRIVER_API void reportUnreadSource(const std::string& source, const std::string& reason);

}  // namespace torvin::spdriver
