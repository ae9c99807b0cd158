#pragma once
#include <string>

namespace torvin::spdriver {

// Writes "spdriver: " and the text to the host's core logger, where the
// plug-in's own messages go.
void logCore(int severity, const std::string& text);

}  // namespace torvin::spdriver
