#pragma once
#include <freeipmi/freeipmi.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torvin::spdriver {

class IpmiSession;

// A FRU device as a FRU Device Locator record (SDR type 11h) names it, or
// device 0, the BMC's own inventory.
struct FruLocator {
    std::uint8_t id = 0;
    std::string name;
};

// The fields of a FRU device's chassis, board and product info areas, each
// printable ASCII; the custom fields in the area's order.
struct FruChassisArea {
    std::string type;  // the chassis type's name, or "Unknown (N)" for a code without one
    std::string partNumber, serialNumber;
    std::vector<std::string> extra;
};
struct FruBoardArea {
    std::optional<std::int64_t> manufactured;  // seconds since 1970 (UTC); empty: unspecified
    std::string manufacturer, productName, serialNumber, partNumber, fruFileId;
    std::vector<std::string> extra;
};
struct FruProductArea {
    std::string manufacturer, name, partNumber, version, serialNumber, assetTag, fruFileId;
    std::vector<std::string> extra;
};

// What a FRU device's inventory says about the unit: the four fields the
// plug-in reads, each from the product area or, where that leaves it empty,
// from the board area; and each area as it stands, absent when the device
// has none (or it cannot be read).
struct FruInventory {
    std::string manufacturer, productName, partNumber, serialNumber;
    std::optional<FruChassisArea> chassis;
    std::optional<FruBoardArea> board;
    std::optional<FruProductArea> product;
};

struct FruDevice {
    FruLocator locator;
    FruInventory inventory;
};

// The name of device 0 when no locator record names it.
inline constexpr const char* kBuiltinFruDeviceName = "Builtin FRU Device";

// The logical FRU devices on the BMC itself that the SDR repository names.
// Devices behind satellite controllers or on private buses are left out: they
// are reached by other means than FRU inventory commands to the BMC. Empty
// with `problem` set when the repository cannot be read.
std::vector<FruLocator> readFruLocators(ipmi_ctx_t context, std::string& problem);

// Whether the BMC's Get Device ID says that it is a FRU inventory device
// (device 0); nullopt with `problem` set when it gives no usable answer.
std::optional<bool> bmcHoldsFruInventory(ipmi_ctx_t context, std::string& problem);

// One device's read. `problem` says what could not be read: the whole device
// (no inventory) or one of its areas (an inventory with the other areas'
// fields). `bmcSilent`: the BMC stopped answering, so that the devices after
// this one need not be tried. `notPresent`, when set, is the BMC's word that
// the device is not there or holds no FRU data (an empty slot): no
// inventory, and no problem either.
struct FruRead {
    std::optional<FruInventory> inventory;
    std::string problem;
    bool bmcSilent = false;
    std::string notPresent;
};
FruRead readFruInventory(ipmi_ctx_t context, std::uint8_t id);

// Device 0 when the BMC holds it, then every located device; each device
// that cannot be read, in whole or in part, is logged and reported to the
// host as an unread source of the session's peer, naming the device and why,
// and the others are still read. A device that is not present is logged
// only. A repository that cannot be read is reported too.
std::vector<FruDevice> readFruDevices(IpmiSession& session);

}  // namespace torvin::spdriver
