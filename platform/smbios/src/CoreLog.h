#pragma once
#include <string>

namespace torvin::smbios {

// Writes to the host's core logger, where the plug-in's own messages go.
void logCore(int severity, const std::string& text);

}  // namespace torvin::smbios
