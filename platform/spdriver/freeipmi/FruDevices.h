#pragma once
#include <freeipmi/freeipmi.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torvin::spdriver {

// A FRU device as a FRU Device Locator record (SDR type 11h) names it.
struct FruLocator {
    std::uint8_t id = 0;
    std::string name;
};

// What a FRU device's inventory says about the unit; a field the product
// area leaves empty comes from the board area.
struct FruInventory {
    std::string manufacturer, productName, partNumber, serialNumber;
};

struct FruDevice {
    FruLocator locator;
    FruInventory inventory;
};

// The logical FRU devices on the BMC itself that the SDR repository names.
// Devices behind satellite controllers or on private buses are left out: they
// are reached by other means than FRU inventory commands to the BMC. Empty
// with `problem` set when the repository cannot be read.
std::vector<FruLocator> readFruLocators(ipmi_ctx_t context, std::string& problem);

// The device's inventory; nullopt with `problem` set when it answers with no
// usable FRU data.
std::optional<FruInventory> readFruInventory(ipmi_ctx_t context, std::uint8_t id, std::string& problem);

// Every located device that answers with FRU data; what was left out, and
// why, is logged under `peer`, the session's other end. A repository that
// cannot be read is also reported to the host as an unread source.
std::vector<FruDevice> readFruDevices(ipmi_ctx_t context, const std::string& peer);

}  // namespace torvin::spdriver
