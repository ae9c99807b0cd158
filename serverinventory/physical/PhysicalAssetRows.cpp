/*
 * Turns the records of physical parts into property rows for the classes that describe them. Each
 * function supplies a class name and a table pairing property names with the record's optional
 * texts, and rowsOf does the rest. A text the record lacks gives no row at all, so a reader of the
 * rows can tell missing from empty. Memory alone adds a numeric row after its texts.
 */
#include "physical/PhysicalAssetRows.h"

#include <initializer_list>
#include <utility>

namespace serverinventory {

namespace {

using Text = std::optional<std::string>;

// The key rows, then one row per text the record has, in the order given.
InstanceRows rowsOf(const char* className, const std::string& handle,
                    std::initializer_list<std::pair<const char*, const Text*>> texts) {
    InstanceRows rows;
    // Room for the two key rows and every text, so adding rows here never reallocates; a system
    // with all 7 texts fills 9.
    rows.reserve(2 + texts.size());
    // The handle and the class name together identify the instance, so these two rows are written
    // whatever else the record holds.
    rows.push_back({"Tag", TCIMValue(handle)});
    rows.push_back({"CreationClassName", TCIMValue(className)});
    // The table holds pointers to the record's own optionals, which spares copying them; they need
    // to last only for this call.
    for (const auto& [name, text] : texts) {
        // The first star follows the pointer and tests the optional, the next reads its text. A
        // text that is present but empty still gets its row.
        if (*text) rows.push_back({name, TCIMValue(**text)});
    }
    return rows;
}

}  // namespace

InstanceRows systemRows(const SystemRecord& r) {
    return rowsOf("Torvin_ComputerSystemPackage", r.handle,
                  {{"Manufacturer", &r.manufacturer},
                   {"Model", &r.productName},
                   {"Version", &r.version},
                   {"SerialNumber", &r.serialNumber},
                   {"UUID", &r.uuid},
                   {"SKU", &r.skuNumber},
                   {"Family", &r.family}});
}

InstanceRows boardRows(const BoardRecord& r) {
    return rowsOf("Torvin_Card", r.handle,
                  {{"Manufacturer", &r.manufacturer},
                   {"Model", &r.productName},
                   {"Version", &r.version},
                   {"SerialNumber", &r.serialNumber},
                   {"AssetTag", &r.assetTag},
                   {"LocationInChassis", &r.locationInChassis}});
}

InstanceRows chassisRows(const ChassisRecord& r) {
    // The type goes out as text under ChassisType, and unlike systems and boards a chassis has no
    // Model row.
    return rowsOf("Torvin_Chassis", r.handle,
                  {{"Manufacturer", &r.manufacturer},
                   {"ChassisType", &r.type},
                   {"Version", &r.version},
                   {"SerialNumber", &r.serialNumber},
                   {"AssetTag", &r.assetTag},
                   {"SKU", &r.skuNumber}});
}

InstanceRows processorRows(const ProcessorRecord& r) {
    // The socket's designation serves as the element name, and both speeds are passed on as the
    // texts the record holds.
    return rowsOf("Torvin_Chip", r.handle,
                  {{"ElementName", &r.socketDesignation},
                   {"Manufacturer", &r.manufacturer},
                   {"Version", &r.version},
                   {"MaxSpeed", &r.maxSpeed},
                   {"CurrentSpeed", &r.currentSpeed},
                   {"SerialNumber", &r.serialNumber},
                   {"AssetTag", &r.assetTag},
                   {"PartNumber", &r.partNumber}});
}

InstanceRows memoryRows(const MemoryRecord& r) {
    InstanceRows rows = rowsOf("Torvin_PhysicalMemory", r.handle,
                               {{"ElementName", &r.locator},
                                {"BankLabel", &r.bankLocator},
                                {"Size", &r.size},
                                {"MemoryTypeText", &r.type},
                                {"SpeedText", &r.speed},
                                {"Manufacturer", &r.manufacturer},
                                {"SerialNumber", &r.serialNumber},
                                {"AssetTag", &r.assetTag},
                                {"PartNumber", &r.partNumber}});
    // The byte count is a number, which rowsOf does not take, so it is appended here. It stands
    // beside the Size text and depends on its own optional, so either can appear without the
    // other.
    if (r.sizeBytes) rows.push_back({"Capacity", TCIMValue(static_cast<unsigned long long>(*r.sizeBytes))});
    return rows;
}

InstanceRows powerSupplyRows(const PowerSupplyRecord& r) {
    // Some names change on the way: the record's revision becomes Version, and its model part
    // number becomes PartNumber.
    return rowsOf("Torvin_PowerSupplyPackage", r.handle,
                  {{"ElementName", &r.name},
                   {"Location", &r.location},
                   {"Manufacturer", &r.manufacturer},
                   {"SerialNumber", &r.serialNumber},
                   {"AssetTag", &r.assetTag},
                   {"PartNumber", &r.modelPartNumber},
                   {"Version", &r.revision},
                   {"MaxPowerCapacity", &r.maxPowerCapacity}});
}

}  // namespace serverinventory
