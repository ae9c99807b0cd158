#pragma once
#include <span>
#include <string_view>

namespace torvin::cli {

// The properties a reader of the table looks for first in a class's
// instances, in the order they lead its rows; the first tells the rows apart.
// Firmware leads with its name and version, a part of the machine with what
// names it (its locator, socket or name, else its SMBIOS handle), its maker
// and its part and serial numbers; the spfirmwarevpd classes and every class
// without its own list with Name, Version, BuildNumber, Manufacturer,
// ReleaseDate, SourceNode. A lead an instance does not have is left out.
std::span<const std::string_view> leadingColumnsOf(std::string_view className);

}  // namespace torvin::cli
