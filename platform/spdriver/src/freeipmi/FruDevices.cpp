/*
 * Turns the FRU locators of a peer into devices with their inventories. A failed locator read is
 * logged and reported as an unread source, while a single device that fails is only logged and
 * left out.
 */
#include "FruDevices.h"

#include <algorithm>

#include "UnreadSourceReport.h"
#include "torvincore/Log.h"

namespace torvin::spdriver {

std::vector<FruDevice> readFruDevices(ipmi_ctx_t context, const std::string& peer) {
    std::string problem;
    const std::vector<FruLocator> locators = readFruLocators(context, problem);
    if (!problem.empty()) {
        core::logLibraryMessage("spdriver", 1, peer + ": FRU devices unknown: " + problem);
        reportUnreadSource(peer, "FRU devices unknown: " + problem);
    }
    std::vector<FruDevice> devices;
    for (const FruLocator& locator : locators) {
        const std::string name = "BMC FRU device " + std::to_string(locator.id) + " (" + locator.name + ")";
        // A device named twice is one device.
        if (std::any_of(devices.begin(), devices.end(),
                        [&](const FruDevice& d) { return d.locator.id == locator.id; })) {
            continue;
        }
        std::string why;
        if (std::optional<FruInventory> inventory = readFruInventory(context, locator.id, why)) {
            devices.push_back(FruDevice{locator, std::move(*inventory)});
        } else {
            core::logLibraryMessage("spdriver", 3, name + " left out: " + why);
        }
    }
    return devices;
}

}  // namespace torvin::spdriver
