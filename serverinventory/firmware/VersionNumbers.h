#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace serverinventory {

// The numbers of a version text that is nothing but 1 to 4 decimal numbers
// of at most 65535 joined by dots ("2.17.1246", "1.05"), blanks around it and
// a leading "v" or "V" aside: major, minor, revision, build, as many as the
// text has. Any other text ("A3E148AUS-1.07", "P89", "1.2a") has none: a
// number read out of it could be mistaken for the version.
std::vector<std::uint16_t> versionNumbers(std::string_view text);

}  // namespace serverinventory
