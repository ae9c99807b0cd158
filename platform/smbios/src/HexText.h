#pragma once
#include <cstdint>
#include <string>

namespace torvin::smbios {

// "0x" and value in at least `digits` upper-case hex digits, for messages.
std::string hexText(std::uint64_t value, int digits);

}  // namespace torvin::smbios
