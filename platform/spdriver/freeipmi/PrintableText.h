#pragma once
#include <string>
#include <string_view>

namespace torvin::spdriver {

// Text from a BMC as the host shows it: printable ASCII only (other bytes,
// NULs and padding among them, are dropped), without blanks at either end.
std::string printableText(std::string_view bytes);

}  // namespace torvin::spdriver
