#include "FruNeighbours.h"

#include <ctime>
#include <optional>

#include "FruDevices.h"

namespace torvin::spdriver {

namespace {

using NVeltroTorvin20::TCIMDateTime;
using NVeltroTorvin20::TCIMValue;

// An area's field is a property where the area gives it; an empty one is left
// out, as the field's tools leave it out.
void addText(core::NeighbourInstance& instance, const char* name, const std::string& text) {
    if (!text.empty()) instance.emplace_back(name, TCIMValue(text));
}

// Custom fields in the area's order, joined by "; ".
void addExtra(core::NeighbourInstance& instance, const char* name, const std::vector<std::string>& fields) {
    std::string joined;
    for (const std::string& field : fields) joined += (joined.empty() ? "" : "; ") + field;
    addText(instance, name, joined);
}

TCIMDateTime utcTime(std::int64_t seconds) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    TCIMDateTime value;
    value.Set(static_cast<unsigned>(utc.tm_year + 1900), static_cast<unsigned>(utc.tm_mon + 1),
              static_cast<unsigned>(utc.tm_mday), static_cast<unsigned>(utc.tm_hour), static_cast<unsigned>(utc.tm_min),
              static_cast<unsigned>(utc.tm_sec), 0, 0);
    return value;
}

core::NeighbourInstance instanceOf(const FruDevice& device) {
    const FruInventory& inventory = device.inventory;
    core::NeighbourInstance instance = {
        {"FRUDeviceID", TCIMValue(static_cast<unsigned char>(device.locator.id))},
        {"Name", TCIMValue(device.locator.name)},
        {"Manufacturer", TCIMValue(inventory.manufacturer)},
        {"ProductName", TCIMValue(inventory.productName)},
        {"PartNumber", TCIMValue(inventory.partNumber)},
        {"SerialNumber", TCIMValue(inventory.serialNumber)},
    };
    if (const auto& chassis = inventory.chassis) {
        addText(instance, "ChassisType", chassis->type);
        addText(instance, "ChassisPartNumber", chassis->partNumber);
        addText(instance, "ChassisSerialNumber", chassis->serialNumber);
        addExtra(instance, "ChassisExtra", chassis->extra);
    }
    if (const auto& board = inventory.board) {
        if (board->manufactured)
            instance.emplace_back("BoardManufacturingDate", TCIMValue(utcTime(*board->manufactured)));
        addText(instance, "BoardManufacturer", board->manufacturer);
        addText(instance, "BoardProductName", board->productName);
        addText(instance, "BoardSerialNumber", board->serialNumber);
        addText(instance, "BoardPartNumber", board->partNumber);
        addText(instance, "BoardFRUFileID", board->fruFileId);
        addExtra(instance, "BoardExtra", board->extra);
    }
    if (const auto& product = inventory.product) {
        addText(instance, "ProductAreaManufacturer", product->manufacturer);
        addText(instance, "ProductAreaName", product->name);
        addText(instance, "ProductAreaPartNumber", product->partNumber);
        addText(instance, "ProductAreaVersion", product->version);
        addText(instance, "ProductAreaSerialNumber", product->serialNumber);
        addText(instance, "ProductAreaAssetTag", product->assetTag);
        addText(instance, "ProductAreaFRUFileID", product->fruFileId);
        addExtra(instance, "ProductAreaExtra", product->extra);
    }
    return instance;
}

}  // namespace

std::function<std::vector<core::NeighbourInstance>()> fruNeighbourProvider(std::weak_ptr<IpmiSession> session) {
    auto cache = std::make_shared<std::optional<std::vector<core::NeighbourInstance>>>();
    return [session = std::move(session), cache]() {
        if (*cache) return **cache;
        std::vector<core::NeighbourInstance> instances;
        const std::shared_ptr<IpmiSession> open = session.lock();
        if (!open) return instances;
        for (const FruDevice& device : readFruDevices(*open)) instances.push_back(instanceOf(device));
        *cache = instances;
        return instances;
    };
}

}  // namespace torvin::spdriver
