#pragma once
#include <cstdint>

#include "smbios/PhysicalRecords.h"
#include "smbios/SmbiosStructure.h"

namespace serverinventory {

// Each reader takes the fields of one structure type in the groups dmidecode
// prints them, a group only where the length byte says the structure holds it.
SystemRecord readSystemRecord(const SmbiosStructure& structure, std::uint32_t version);
BoardRecord readBoardRecord(const SmbiosStructure& structure);
ChassisRecord readChassisRecord(const SmbiosStructure& structure);
ProcessorRecord readProcessorRecord(const SmbiosStructure& structure);
MemoryRecord readMemoryRecord(const SmbiosStructure& structure);
PowerSupplyRecord readPowerSupplyRecord(const SmbiosStructure& structure);

}  // namespace serverinventory
