/*
 * Turns SMBIOS structures into property rows, one instance per structure. Each collector pairs a
 * structure type number with a reader and a mapper, and one shared template runs the structures of
 * that type through both. The table comes from the context, so collectors given the same context
 * work on the same table.
 */
#include "physical/PhysicalAssets.h"

#include "physical/PhysicalAssetRows.h"
#include "plugin/SourceContext.h"
#include "smbios/PhysicalReaders.h"
#include "smbios/SmbiosTable.h"

namespace serverinventory {

namespace {

template <class Read, class Map>
std::vector<InstanceRows> collect(SourceContext& context, std::uint8_t type, Read read, Map map) {
    std::vector<InstanceRows> out;
    for (const SmbiosStructure& structure : context.smbios().ofType(type)) out.push_back(map(read(structure)));
    return out;
}

}  // namespace

std::vector<InstanceRows> collectSystems(SourceContext& context) {
    // The version is taken from the table and captured because the byte order of the system UUID
    // depends on it; the other readers need only the structure.
    const std::uint32_t version = context.smbios().version();
    return collect(
        context, 1, [version](const SmbiosStructure& s) { return readSystemRecord(s, version); }, systemRows);
}

std::vector<InstanceRows> collectBoards(SourceContext& context) {
    return collect(context, 2, readBoardRecord, boardRows);
}

std::vector<InstanceRows> collectChassis(SourceContext& context) {
    return collect(context, 3, readChassisRecord, chassisRows);
}

std::vector<InstanceRows> collectProcessors(SourceContext& context) {
    return collect(context, 4, readProcessorRecord, processorRows);
}

std::vector<InstanceRows> collectMemory(SourceContext& context) {
    return collect(context, 17, readMemoryRecord, memoryRows);
}

std::vector<InstanceRows> collectPowerSupplies(SourceContext& context) {
    return collect(context, 39, readPowerSupplyRecord, powerSupplyRows);
}

}  // namespace serverinventory
