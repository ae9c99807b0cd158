#pragma once
// The SP library on this machine: IPMI through the kernel's IPMI device, and
// the machine's own account of whether it has a BMC.
#include <filesystem>

#include "spdriver/Export.h"

namespace torvin::spdriver {

struct LiveBackendOptions {
    // Every device, sysfs and ACPI path is read below this directory.
    std::filesystem::path root = "/";
};

// Makes the library answer for this machine:
// - IsIPMIDriversPresent: the kernel shows an IPMI device (dev/ipmi0,
//   dev/ipmi/0, dev/ipmidev/0 or sys/class/ipmi/ipmi*);
// - IsBMCMachine: the SMBIOS table the SMBIOS library was given
//   (smbios::setSource, so set it first) holds IPMI Device Information
//   (type 38), or ACPI publishes an SPMI table (sys/firmware/acpi/tables/SPMI);
// - sendIPMICommand: through the first of those device nodes, never through
//   raw I/O ports; false when there is none;
// - everything else as a server without a service processor (kind none).
// Where there is a device node, the VeltroSG_IPMIFRU neighbour class lists the
// FRU devices of the BMC behind it (as useBmc does), so call it after the host
// configuration (which drops providers) has been applied.
// The checks run here, once. Clears the trace.
// On Windows, where the library has no IPMI (FreeIPMI carries it), the
// machine answers as a server without a service processor or IPMI device.
SPDRIVER_API void useLiveBackend(const LiveBackendOptions& options);

}  // namespace torvin::spdriver
