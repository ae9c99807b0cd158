#include "bytes/AnswerBytes.h"
#include "plugin/SPFirmwareVpd.h"
#include "vpd/VpdText.h"

namespace spfirmwarevpd {

namespace {
// Layout of the answer of power supplies, power backplane, processor card
// and DASD backplanes.
constexpr AnswerField<kAnswerSize> kPartNumber{14, 12};
constexpr AnswerField<kAnswerSize> kFruNumber{26, 12};
constexpr AnswerField<kAnswerSize> kSerialNumber{38, 6};
constexpr AnswerField<kAnswerSize> kVendor{50, 4};
constexpr AnswerField<kAnswerSize> kSlot{54, 1};
}  // namespace

unsigned SPFirmwareVpd::createVpdInstance(const char* component, const char* nodeName, const std::uint8_t* answer,
                                          NamespacePtr ns) {
    if (ipmiFruInUse) {
        return kStatusOk;
    }
    const std::string serialNumber = answerText(answer, kSerialNumber);
    return buildInstance(ns, kVpd, kVpdCreationFailure,
                         {
                             {"Name", blankIfEmpty(nodePrefixed(nodeName, component)), "Error adding VPD data"},
                             {"IdentifyingNumber", " ", "Error adding IdentifyingNumber"},
                             {"Location", nodeName, "Error adding Location Data"},
                             {"PartNumber", answerText(answer, kPartNumber), "Error adding PartNumber"},
                             {"SerialNumber", serialNumber, "Error adding SerialNumber"},
                             {"FRUNumber", blankIfEmpty(answerText(answer, kFruNumber)), "Error adding FRUNumber"},
                             {"DevicePrefix", serialNumber, "Error adding DevicePrefix"},
                             {"Vendor", blankIfEmpty(answerText(answer, kVendor)), "Error adding Vendor Data"},
                             {"SlotNumber", answerText(answer, kSlot), "Error adding SlotNumber"},
                         });
}

}  // namespace spfirmwarevpd
