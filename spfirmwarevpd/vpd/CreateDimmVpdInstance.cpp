#include <utility>

#include "plugin/SPFirmwareVpd.h"
#include "vpd/VpdRecords.h"
#include "vpd/VpdText.h"

namespace spfirmwarevpd {

unsigned SPFirmwareVpd::createDimmVpdInstance(const char* component, const char* nodeName, const std::uint8_t* answer,
                                              int dimmNumber, NamespacePtr ns) {
    if (ipmiFruInUse) {
        return kStatusOk;
    }
    DimmVpdRecord vpd = readDimmVpd(std::span(answer, kAnswerSize));
    const std::string number = std::to_string(dimmNumber);
    return buildInstance(ns, kVpd, kVpdCreationFailure,
                         {
                             {"Name", nodePrefixed(nodeName, std::string(component) + " " + number), "Error adding Name"},
                             {"IdentifyingNumber", number, "Error adding IdentifyingNumber"},
                             {"FRUNumber", " ", "Error adding FRUNumber"},
                             {"Vendor", blankIfEmpty(std::move(vpd.vendor)), "Error adding Vendor"},
                             {"Location", nodePrefixed(nodeName, vpd.location), "Error adding Location"},
                             {"PartNumber", std::move(vpd.partNumber), "Error adding PartNumber"},
                             {"RevisionLevel", std::move(vpd.revision), "Error adding RevisionLevel"},
                             {"SerialNumber", std::move(vpd.serialNumber), "Error adding SerialNumber"},
                         });
}

}  // namespace spfirmwarevpd
