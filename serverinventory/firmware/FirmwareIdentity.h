#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plugin/InstanceRows.h"
#include "torvin/TCIMDateTime.h"

namespace serverinventory {

// Values of CIM_SoftwareIdentity.Classifications.
constexpr std::uint16_t kClassificationFirmware = 10;
constexpr std::uint16_t kClassificationBiosFCode = 11;

// One firmware, as every firmware source reports it; one
// Torvin_SoftwareIdentity instance (firmware/SoftwareIdentityRows.h maps it).
// A field the source does not have stays empty and its property unset.
struct FirmwareIdentity {
    // The key: the same across runs and across machines of one model, made of
    // what the device is and where it sits ("bios", "bmc", "nvme:<serial>",
    // "net:<bus address>", ...).
    std::string instanceId;
    // A person's name for it ("BIOS", "NVMe SSD ACME-1 firmware").
    std::string elementName;
    // The version as the source gives it; the numbers are parsed from it.
    std::optional<std::string> versionString;
    std::optional<std::string> manufacturer;
    std::optional<NVeltroTorvin20::TCIMDateTime> releaseDate;
    std::vector<std::uint16_t> classifications{kClassificationFirmware};
    // The device the firmware runs on.
    std::optional<std::string> deviceName;
    std::optional<std::string> deviceBusAddress;
    std::optional<std::string> deviceSerialNumber;
    // Properties of this source alone (the BIOS's embedded-controller
    // revision, the BMC's IPMI version), declared in the schema and set after
    // the common ones, in this order.
    InstanceRows details;
};

}  // namespace serverinventory
