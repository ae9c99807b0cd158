/*
 * Gathers the inventories of a BMC's FRU devices over one session. readFruDevices asks whether the
 * BMC holds device 0, fetches the located devices, merges both into one list and reads its entries
 * in turn. A failed step is logged and reported to the host while the rest goes on, until the BMC
 * stops answering.
 */
#include "FruDevices.h"

#include <algorithm>

#include "IpmiSession.h"
#include "UnreadSourceReport.h"
#include "torvincore/Log.h"

namespace torvin::spdriver {

namespace {

// Device 0 first, when the BMC holds it, then the located devices in the
// repository's order; a device named twice is one device, with the first
// record's name.
std::vector<FruLocator> devicesToRead(bool holdsDevice0, const std::vector<FruLocator>& located) {
    std::vector<FruLocator> devices;
    if (holdsDevice0) {
        // With device 0 held and locators for 5 and 0, the result is 0, 5, and device 0 has its
        // locator's name.
        const auto named = std::find_if(located.begin(), located.end(), [](const FruLocator& l) { return l.id == 0; });
        devices.push_back(named != located.end() ? *named : FruLocator{0, kBuiltinFruDeviceName});
    }
    // An ID 0 that a locator names is added here even when holdsDevice0 is false.
    for (const FruLocator& locator : located) {
        if (std::none_of(devices.begin(), devices.end(), [&](const FruLocator& d) { return d.id == locator.id; })) {
            devices.push_back(locator);
        }
    }
    return devices;
}

std::string deviceName(const FruLocator& locator) {
    return "FRU device " + std::to_string(locator.id) + " (" + locator.name + ")";
}

void reportProblem(const IpmiSession& session, const std::string& reason) {
    core::logLibraryMessage("spdriver", 1, session.peer() + ": " + reason);
    reportUnreadSource(session.peer(), reason);
}

}  // namespace

std::vector<FruDevice> readFruDevices(IpmiSession& session) {
    ipmi_ctx_t context = session.context();
    if (context == nullptr) return {};
    std::string problem;
    session.beginRequest();
    const std::optional<bool> holdsDevice0 = bmcHoldsFruInventory(context, problem);
    if (!holdsDevice0) reportProblem(session, "FRU device 0 unknown: " + problem);
    const std::vector<FruLocator> located = readFruLocators(context, problem);
    if (!problem.empty()) reportProblem(session, "FRU devices unknown: " + problem);

    // An unknown answer about device 0 counts as no, so it is then read only if a locator names
    // it.
    const std::vector<FruLocator> wanted = devicesToRead(holdsDevice0.value_or(false), located);
    std::vector<FruDevice> devices;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        session.beginRequest();
        FruRead read = readFruInventory(context, wanted[i].id);
        // Replaced before the report below, so that the log and the host both get the session's
        // reason.
        if (read.bmcSilent) read.problem = session.reasonOf(read.problem);
        if (!read.notPresent.empty()) {
            core::logLibraryMessage(
                "spdriver", 3, session.peer() + ": " + deviceName(wanted[i]) + ": not present: " + read.notPresent);
        }
        if (!read.problem.empty()) {
            // A problem beside an inventory means that only some areas failed; the device is still
            // kept.
            reportProblem(session, deviceName(wanted[i]) + (read.inventory ? ", in part: " : ": ") + read.problem);
        }
        if (read.inventory) devices.push_back(FruDevice{wanted[i], std::move(*read.inventory)});
        // With 5 devices and silence at i = 1, left is 3. Silence on the last device skips
        // nothing, so there is no second report.
        if (read.bmcSilent && i + 1 < wanted.size()) {
            // Each further device would wait out the same timeout.
            const std::size_t left = wanted.size() - i - 1;
            reportProblem(session, std::to_string(left) + (left == 1 ? " further FRU device" : " further FRU devices") +
                                       " not read: the BMC stopped answering");
            break;
        }
    }
    return devices;
}

}  // namespace torvin::spdriver
