#pragma once
#include <cstdint>
#include <vector>

#include "profile/ProfileReader.h"

namespace torvin::profile {

// A DOT entry's `answer`: hex text, or a typed answer laid out in the bytes
// the plug-in reads ({"firmware": {...}}, {"hardwareLevel": N}, ...).
std::vector<std::uint8_t> parseDotAnswer(const Node& node);

}  // namespace torvin::profile
