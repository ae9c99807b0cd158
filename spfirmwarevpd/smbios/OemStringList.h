#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace spfirmwarevpd {

// The strings of an OEM Strings structure (type 11), in their order. They are
// read from the 1024 bytes after the formatted area: a string that does not
// end inside them ends the list, and one longer than 99 characters is cut to
// them. A structure too short to hold the count, or no structure at all (a
// failed read), gives none.
std::vector<std::string> readOemStrings(const std::uint8_t* structure);

}  // namespace spfirmwarevpd
