#pragma once
#include <filesystem>
#include <optional>

namespace torvin::cli {

// Points the libraries at this machine: SMBIOS from Linux sysfs, or from a
// dump file when one is given; the machine type derived from that table; the
// service processor as far as this machine shows one. Where the table cannot
// be read, the log says why.
void useLiveMachine(const std::optional<std::filesystem::path>& smbiosDump);

}  // namespace torvin::cli
