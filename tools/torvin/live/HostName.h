#pragma once
#include <string>

namespace torvin::cli {

// This machine's name; empty when the system does not say.
std::string hostName();

}  // namespace torvin::cli
