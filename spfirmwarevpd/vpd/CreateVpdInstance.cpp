#include "plugin/SPFirmwareVpd.h"
#include "vpd/VpdRecords.h"
#include "vpd/VpdText.h"

namespace spfirmwarevpd {

unsigned SPFirmwareVpd::createVpdInstance(const char* component, const char* nodeName, const std::uint8_t* answer,
                                          NamespacePtr ns) {
    if (ipmiFruInUse) {
        return kStatusOk;
    }
    const ComponentVpdRecord vpd = readComponentVpd(std::span(answer, kAnswerSize));
    return buildInstance(ns, kVpd, kVpdCreationFailure,
                         {
                             {"Name", blankIfEmpty(nodePrefixed(nodeName, component)), "Error adding VPD data"},
                             {"IdentifyingNumber", " ", "Error adding IdentifyingNumber"},
                             {"Location", nodeName, "Error adding Location Data"},
                             {"PartNumber", vpd.partNumber, "Error adding PartNumber"},
                             {"SerialNumber", vpd.serialNumber, "Error adding SerialNumber"},
                             {"FRUNumber", blankIfEmpty(vpd.fruNumber), "Error adding FRUNumber"},
                             {"DevicePrefix", vpd.serialNumber, "Error adding DevicePrefix"},
                             {"Vendor", blankIfEmpty(vpd.vendor), "Error adding Vendor Data"},
                             {"SlotNumber", vpd.slot, "Error adding SlotNumber"},
                         });
}

}  // namespace spfirmwarevpd
