#pragma once
#include <optional>
#include <string>
#include <vector>

#include "firmware/FirmwareIdentity.h"
#include "smbios/SmbiosStructure.h"

namespace serverinventory {

class SourceContext;

// What a BIOS Information structure (type 0) says, each text as dmidecode
// prints it; a field group the structure is too short for is absent.
struct BiosRecord {
    std::string handle;
    std::optional<std::string> vendor;
    std::optional<std::string> version;
    std::optional<std::string> releaseDate;
    // "major.minor" of the system BIOS and of the embedded controller's
    // firmware, where the structure has them and they are not FFh.
    std::optional<std::string> biosRevision;
    std::optional<std::string> firmwareRevision;
};

BiosRecord readBiosRecord(const SmbiosStructure& structure);

// The first BIOS structure describes the system BIOS ("bios"); a table can
// list more (option ROMs), keyed by their handle ("bios:0x0002").
FirmwareIdentity biosIdentity(const BiosRecord& record, bool first);

// Every type 0 structure of the table as a firmware identity.
std::vector<FirmwareIdentity> readSystemFirmware(SourceContext& context);

}  // namespace serverinventory
