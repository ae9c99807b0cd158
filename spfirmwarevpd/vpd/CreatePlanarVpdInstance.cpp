#include "bytes/AnswerBytes.h"
#include "plugin/SPFirmwareVpd.h"
#include "vpd/VpdText.h"

namespace spfirmwarevpd {

namespace {
constexpr AnswerField<kAnswerSize> kSerialNumber{0, 6};
constexpr AnswerField<kAnswerSize> kPartNumber{6, 12};
}  // namespace

unsigned SPFirmwareVpd::createPlanarVpdInstance(const char* component, const char* nodeName, const std::uint8_t* answer,
                                                NamespacePtr ns) {
    if (ipmiFruInUse) {
        return kStatusOk;
    }
    return buildInstance(ns, kVpd, kVpdCreationFailure,
                         {
                             {"IdentifyingNumber", " ", "Error adding IdentifyingNumber"},
                             {"Name", blankIfEmpty(nodePrefixed(nodeName, component)), "Error adding Name"},
                             {"Vendor", " ", "Error adding Vendor"},
                             {"FRUNumber", " ", "Error adding FRUNumber"},
                             {"Location", nodeName, "Error adding Location"},
                             {"PartNumber", answerText(answer, kPartNumber), "Error adding PartNumber"},
                             {"SerialNumber", answerText(answer, kSerialNumber), "Error adding SerialNumber"},
                         });
}

}  // namespace spfirmwarevpd
