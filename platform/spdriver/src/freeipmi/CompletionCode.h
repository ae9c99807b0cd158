#pragma once
#include <cstdint>
#include <string>

namespace torvin::spdriver {

// "completion code C1h (...)": the code with what the IPMI library says it
// means for that request.
std::string completionCodeText(std::uint8_t netFn, std::uint8_t command, std::uint8_t code);

}  // namespace torvin::spdriver
