#include <utility>

#include "plugin/SPFirmwareVpd.h"
#include "vpd/VpdRecords.h"
#include "vpd/VpdText.h"

namespace spfirmwarevpd {

unsigned SPFirmwareVpd::createPlanarVpdInstance(const char* component, const char* nodeName, const std::uint8_t* answer,
                                                NamespacePtr ns) {
    if (ipmiFruInUse) {
        return kStatusOk;
    }
    PlanarVpdRecord vpd = readPlanarVpd(std::span(answer, kAnswerSize));
    return buildInstance(ns, kVpd, kVpdCreationFailure,
                         {
                             {"IdentifyingNumber", " ", "Error adding IdentifyingNumber"},
                             {"Name", blankIfEmpty(nodePrefixed(nodeName, component)), "Error adding Name"},
                             {"Vendor", " ", "Error adding Vendor"},
                             {"FRUNumber", " ", "Error adding FRUNumber"},
                             {"Location", nodeName, "Error adding Location"},
                             {"PartNumber", std::move(vpd.partNumber), "Error adding PartNumber"},
                             {"SerialNumber", std::move(vpd.serialNumber), "Error adding SerialNumber"},
                         });
}

}  // namespace spfirmwarevpd
