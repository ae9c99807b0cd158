#include "firmware/FirmwareSources.h"

#include "smbios/SystemFirmware.h"

namespace serverinventory {

std::span<const FirmwareSource> firmwareSources() {
    // A new source: a reader in a room of its own (serverinventory/<room>/)
    // and one line here. Sources of one operating system only are listed
    // under its #if.
    static const FirmwareSource kSources[] = {
        {"SMBIOS system firmware", readSystemFirmware},
    };
    return kSources;
}

}  // namespace serverinventory
