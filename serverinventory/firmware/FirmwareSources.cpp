#include "firmware/FirmwareSources.h"

#include "bmc/BmcFirmware.h"
#include "smbios/SystemFirmware.h"
#if defined(__linux__)
#include "linux/LinuxFirmware.h"
#endif

namespace serverinventory {

std::span<const FirmwareSource> firmwareSources() {
    // A new source: a reader in a room of its own (serverinventory/<room>/)
    // and one line here. Sources of one operating system only are listed
    // under its #if.
    static const FirmwareSource kSources[] = {
        {"SMBIOS system firmware", readSystemFirmware},
        {"BMC Get Device ID", readBmcFirmware},
#if defined(__linux__)
        {"NVMe controllers", readNvmeFirmware},
        {"SCSI disks", readDiskFirmware},
        {"network adapters", readNetworkFirmware},
        {"CPU microcode", readMicrocodeFirmware},
        {"UEFI ESRT", readEsrtFirmware},
        {"TPM", readTpmFirmware},
#endif
    };
    return kSources;
}

}  // namespace serverinventory
