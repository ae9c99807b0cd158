#pragma once
#include <string>

namespace torvin::cli {

// This machine's name; empty when the system does not say or gives the
// kernel's placeholder for none, "(none)".
std::string hostName();

}  // namespace torvin::cli
