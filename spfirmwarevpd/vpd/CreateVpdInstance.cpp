#include <utility>

#include "plugin/SPFirmwareVpd.h"
#include "vpd/VpdRecords.h"
#include "vpd/VpdText.h"

namespace spfirmwarevpd {

unsigned SPFirmwareVpd::createVpdInstance(const char* component, const char* nodeName, const std::uint8_t* answer,
                                          NamespacePtr ns) {
    if (ipmiFruInUse) {
        return kStatusOk;
    }
    ComponentVpdRecord vpd = readComponentVpd(std::span(answer, kAnswerSize));
    return buildInstance(ns, kVpd, kVpdCreationFailure,
                         {
                             {"Name", blankIfEmpty(nodePrefixed(nodeName, component)), "Error adding VPD data"},
                             {"IdentifyingNumber", " ", "Error adding IdentifyingNumber"},
                             {"Location", nodeName, "Error adding Location Data"},
                             {"PartNumber", std::move(vpd.partNumber), "Error adding PartNumber"},
                             {"SerialNumber", vpd.serialNumber, "Error adding SerialNumber"},
                             {"FRUNumber", blankIfEmpty(std::move(vpd.fruNumber)), "Error adding FRUNumber"},
                             {"DevicePrefix", vpd.serialNumber, "Error adding DevicePrefix"},
                             {"Vendor", blankIfEmpty(std::move(vpd.vendor)), "Error adding Vendor Data"},
                             {"SlotNumber", std::move(vpd.slot), "Error adding SlotNumber"},
                         });
}

}  // namespace spfirmwarevpd
