#pragma once
#include <filesystem>
#include <optional>

#include "smbios/SmbiosSource.h"

namespace torvin::cli {

// Where a live machine's SMBIOS table comes from: the dump file when one is
// given, else the table sysfs publishes.
torvin::smbios::Source liveSmbiosSource(const std::optional<std::filesystem::path>& smbiosDump);

// Points the libraries at this machine: SMBIOS from Linux sysfs, or from a
// dump file when one is given; the machine type derived from that table; the
// service processor as far as this machine shows one; VeltroSG_USBDevice and
// VeltroSG_TapeDrive read from sysfs (present, possibly empty). No other
// neighbour class is present. Where the table cannot be read, the log says why.
void useLiveMachine(const std::optional<std::filesystem::path>& smbiosDump);

}  // namespace torvin::cli
