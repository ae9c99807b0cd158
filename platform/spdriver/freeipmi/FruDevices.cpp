/*
 * Joins the two FRU reads into one list: locators from the SDR repository are asked for their
 * inventory, and the devices that give one are kept in locator order. A failed inventory read
 * costs only that device, while an unreadable repository gives an empty list; both are logged.
 */
#include "FruDevices.h"

#include <algorithm>

#include "CoreLog.h"

namespace torvin::spdriver {

std::vector<FruDevice> readFruDevices(ipmi_ctx_t context) {
    std::string problem;
    const std::vector<FruLocator> locators = readFruLocators(context, problem);
    if (!problem.empty()) logCore(1, "BMC FRU devices unknown: " + problem);
    std::vector<FruDevice> devices;
    for (const FruLocator& locator : locators) {
        const std::string name = "BMC FRU device " + std::to_string(locator.id) + " (" + locator.name + ")";
        // A device named twice is one device.
        if (std::any_of(devices.begin(), devices.end(), [&](const FruDevice& d) { return d.locator.id == locator.id; })) {
            continue;
        }
        std::string why;
        if (std::optional<FruInventory> inventory = readFruInventory(context, locator.id, why)) {
            devices.push_back(FruDevice{locator, std::move(*inventory)});
        } else {
            logCore(3, name + " left out: " + why);
        }
    }
    return devices;
}

}  // namespace torvin::spdriver
