/*
 * Decides whether IPMI FRU data is in use and records it in ipmiFruInUse. While that flag is set,
 * deliverInstances() holds back the kVpd list, so this check has to run before that delivery.
 */
#include "plugin/NeighbourInstances.h"
#include "plugin/SPFirmwareVpd.h"
#include "torvin/ILogger.h"

namespace spfirmwarevpd {

void SPFirmwareVpd::checkIpmiFru(NamespacePtr ns) {
    // Set before anything can fail, so a check that gives up early still counts as made.
    ipmiFruChecked = true;
    SPLibrary* library = SPLibrary::GetSplibraryInstance(0);
    if (library == nullptr) {
        NVeltroTorvin20::fdrWriteLog(1, "Could not load SPLibrary.");
        return;
    }
    // Drivers together with a BMC settle the question without a lookup of instances.
    if (library->IsIPMIDriversPresent() && library->IsBMCMachine()) {
        ipmiFruInUse = true;
        return;
    }

    const NeighbourLookup found = neighbourInstances(ns, "VeltroSG_IPMIFRU", makeCallContext());
    // A failed lookup proves nothing either way, so ipmiFruInUse keeps its value.
    if (found.unavailable) {
        log(3, "spfirmwarevpd: Can't get any instance of VeltroSG_IPMIFRU");
        return;
    }
    const InstanceList& records = found.instances;

    if (records.empty()) {
        ipmiFruInUse = false;
        log(3, "spfirmwarevpd: There is no VeltroSG_IPMIFRU instance.");
    } else if (records.size() == 1) {
        ipmiFruInUse = true;
        log(3, "spfirmwarevpd: There is one VeltroSG_IPMIFRU instance.");
    } else {
        ipmiFruInUse = true;
        log(3, "spfirmwarevpd: There are " + std::to_string(records.size()) + " VeltroSG_IPMIFRU instances.");
    }
}

}  // namespace spfirmwarevpd
