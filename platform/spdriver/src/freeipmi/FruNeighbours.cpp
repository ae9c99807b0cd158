#include "FruNeighbours.h"

#include <optional>

#include "FruDevices.h"

namespace torvin::spdriver {

std::function<std::vector<core::NeighbourInstance>()> fruNeighbourProvider(std::weak_ptr<IpmiSession> session) {
    auto cache = std::make_shared<std::optional<std::vector<core::NeighbourInstance>>>();
    return [session = std::move(session), cache]() {
        if (*cache) return **cache;
        std::vector<core::NeighbourInstance> instances;
        const std::shared_ptr<IpmiSession> open = session.lock();
        if (!open) return instances;
        using NVeltroTorvin20::TCIMValue;
        for (const FruDevice& device : readFruDevices(*open)) {
            instances.push_back({
                {"FRUDeviceID", TCIMValue(static_cast<unsigned char>(device.locator.id))},
                {"Name", TCIMValue(device.locator.name)},
                {"Manufacturer", TCIMValue(device.inventory.manufacturer)},
                {"ProductName", TCIMValue(device.inventory.productName)},
                {"PartNumber", TCIMValue(device.inventory.partNumber)},
                {"SerialNumber", TCIMValue(device.inventory.serialNumber)},
            });
        }
        *cache = instances;
        return instances;
    };
}

}  // namespace torvin::spdriver
