#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace serverinventory {

// What the SMBIOS structures of the physical parts say, each text as
// dmidecode prints it. A field group the structure is too short for (as
// dmidecode decides it from the length byte) stays empty.

// System Information (type 1).
struct SystemRecord {
    std::string handle;
    std::optional<std::string> manufacturer, productName, version, serialNumber;
    std::optional<std::string> uuid;
    std::optional<std::string> skuNumber, family;
};

// Baseboard Information (type 2).
struct BoardRecord {
    std::string handle;
    std::optional<std::string> manufacturer, productName, version, serialNumber;
    std::optional<std::string> assetTag;
    std::optional<std::string> locationInChassis;
};

// System Enclosure or Chassis (type 3).
struct ChassisRecord {
    std::string handle;
    std::optional<std::string> manufacturer, type, version, serialNumber, assetTag;
    std::optional<std::string> skuNumber;
};

// Processor Information (type 4).
struct ProcessorRecord {
    std::string handle;
    std::optional<std::string> socketDesignation, manufacturer, version, maxSpeed, currentSpeed;
    std::optional<std::string> serialNumber, assetTag, partNumber;
};

// Memory Device (type 17).
struct MemoryRecord {
    std::string handle;
    std::optional<std::string> size, locator, bankLocator, type;
    std::optional<std::uint64_t> sizeBytes;  // where the size is known
    std::optional<std::string> speed;
    std::optional<std::string> manufacturer, serialNumber, assetTag, partNumber;
};

// System Power Supply (type 39).
struct PowerSupplyRecord {
    std::string handle;
    std::optional<std::string> location, name, manufacturer, serialNumber, assetTag, modelPartNumber, revision;
    std::optional<std::string> maxPowerCapacity;
};

}  // namespace serverinventory
