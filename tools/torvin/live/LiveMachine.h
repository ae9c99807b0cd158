#pragma once
#include <filesystem>
#include <optional>
#include <vector>

#include "smbios/SmbiosSource.h"

namespace torvin::cli {

// Where a live machine's SMBIOS table comes from: the dump file when one is
// given, else the table sysfs publishes (on Windows: the firmware table).
torvin::smbios::Source liveSmbiosSource(const std::optional<std::filesystem::path>& smbiosDump);

// The table the SMBIOS library read when it was pointed at `source`
// (smbios::setSource), as the plug-in walks it. Where it could not be read in
// full, the log says why and the run's problems (SourceProblems.h) say it for
// the user.
const torvin::smbios::SourceTable& tableTellingProblems(const torvin::smbios::Source& source);

// Points the libraries at this machine: SMBIOS from Linux sysfs, or from a
// dump file when one is given; the machine type derived from that table; the
// SP library's live backend (IPMI through the kernel's device, no service
// processor otherwise); VeltroSG_USBDevice and VeltroSG_TapeDrive read from
// sysfs (present, possibly empty); VeltroSG_IPMIFRU from the BMC behind the
// kernel's IPMI device where there is one. No other neighbour class is
// present. The plug-ins' files and network drivers (TMachine) are this
// machine's. Where the table cannot be read in full, the log says why and the
// run's problems (SourceProblems.h) say it for the user. Everything is read below
// machineRoot().
void useLiveMachine(const std::optional<std::filesystem::path>& smbiosDump);

}  // namespace torvin::cli
