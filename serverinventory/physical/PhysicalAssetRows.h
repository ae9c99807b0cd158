#pragma once
#include "plugin/InstanceRows.h"
#include "smbios/PhysicalRecords.h"

namespace serverinventory {

// The instance of each physical part, as DMTF's physical-asset profile names
// its properties: Tag (the structure's handle, as dmidecode prints it, so
// `dmidecode -H` finds it) and CreationClassName as the key, then the part's
// texts; a field the record does not have is no row.
InstanceRows systemRows(const SystemRecord& record);
InstanceRows boardRows(const BoardRecord& record);
InstanceRows chassisRows(const ChassisRecord& record);
InstanceRows processorRows(const ProcessorRecord& record);
InstanceRows memoryRows(const MemoryRecord& record);
InstanceRows powerSupplyRows(const PowerSupplyRecord& record);

}  // namespace serverinventory
