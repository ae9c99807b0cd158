#pragma once
#include <string>

#include "spdriver/Export.h"

namespace torvin::spdriver {

// Writes "spdriver: " and the text to the host's core logger, where the
// plug-in's own messages go. Exported for the library's FreeIPMI module.
SPDRIVER_API void logCore(int severity, const std::string& text);

}  // namespace torvin::spdriver
