#include "plugin/ServedClasses.h"

#include "firmware/FirmwareSources.h"
#include "firmware/SoftwareIdentityRows.h"
#include "physical/PhysicalAssets.h"

namespace serverinventory {

namespace {

// Every firmware source's identities, source after source.
std::vector<InstanceRows> collectSoftwareIdentities(SourceContext& context) {
    std::vector<InstanceRows> out;
    for (const FirmwareSource& source : firmwareSources()) {
        const std::vector<InstanceRows> rows = mapRecords(source.read(context), softwareIdentityRows);
        out.insert(out.end(), rows.begin(), rows.end());
    }
    return out;
}

}  // namespace

std::span<const ServedClass> servedClasses() {
    // A class: its name (declared in schema/serverinventory.mof with
    // Provider("ServerInventory")) and the collector that reads its sources
    // and maps their records.
    static const ServedClass kClasses[] = {
        {kSoftwareIdentityClass, collectSoftwareIdentities},
        {"Torvin_ComputerSystemPackage", collectSystems},
        {"Torvin_Card", collectBoards},
        {"Torvin_Chassis", collectChassis},
        {"Torvin_Chip", collectProcessors},
        {"Torvin_PhysicalMemory", collectMemory},
        {"Torvin_PowerSupplyPackage", collectPowerSupplies},
    };
    return kClasses;
}

}  // namespace serverinventory
