#pragma once
#include <string>

namespace torvin::spdriver {

// Hands a peer that could not be read to the host's handler, if it set one.
void reportUnreadSource(const std::string& source, const std::string& reason);

}  // namespace torvin::spdriver
