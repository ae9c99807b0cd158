#include "bytes/AnswerBytes.h"
#include "plugin/SPFirmwareVpd.h"
#include "vpd/VpdText.h"

namespace spfirmwarevpd {

namespace {
// Module-specific bytes of a DDR2 SPD image.
constexpr AnswerField<kAnswerSize> kManufacturer{64, 8};
constexpr AnswerField<kAnswerSize> kLocation{72, 1};
constexpr AnswerField<kAnswerSize> kPartNumber{73, 18};
constexpr AnswerField<kAnswerSize> kRevision{91, 2};
constexpr AnswerField<kAnswerSize> kSerialNumber{95, 4};

// Eight upper-case hex digits; a serial of four zero bytes is no serial.
// Written digit by digit: formatting with snprintf cost an eighth of a DIMM's
// collection.
std::string serialText(const std::uint8_t* serial) {
    if (serial[0] == 0 && serial[1] == 0 && serial[2] == 0 && serial[3] == 0) {
        return {};
    }
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < kSerialNumber.length; ++i) {
        text += kDigits[serial[i] >> 4];
        text += kDigits[serial[i] & 0x0F];
    }
    return text;
}
}  // namespace

unsigned SPFirmwareVpd::createDimmVpdInstance(const char* component, const char* nodeName, const std::uint8_t* answer,
                                              int dimmNumber, NamespacePtr ns) {
    if (ipmiFruInUse) {
        return kStatusOk;
    }
    const std::string number = std::to_string(dimmNumber);
    return buildInstance(
        ns, kVpd, kVpdCreationFailure,
        {
            {"Name", nodePrefixed(nodeName, std::string(component) + " " + number), "Error adding Name"},
            {"IdentifyingNumber", number, "Error adding IdentifyingNumber"},
            {"FRUNumber", " ", "Error adding FRUNumber"},
            {"Vendor", blankIfEmpty(getJedecManufacturer(answerBytes(answer, kManufacturer))), "Error adding Vendor"},
            {"Location", nodePrefixed(nodeName, answerText(answer, kLocation)), "Error adding Location"},
            {"PartNumber", answerText(answer, kPartNumber), "Error adding PartNumber"},
            {"RevisionLevel", answerText(answer, kRevision), "Error adding RevisionLevel"},
            {"SerialNumber", serialText(answerBytes(answer, kSerialNumber)), "Error adding SerialNumber"},
        });
}

}  // namespace spfirmwarevpd
