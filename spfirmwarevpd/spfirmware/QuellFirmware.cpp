#include <array>

#include "bytes/AnswerBytes.h"
#include "plugin/Products.h"
#include "plugin/SPFirmwareVpd.h"

namespace spfirmwarevpd {

namespace {

// The build text follows three leading bytes of the 255-byte answer.
constexpr int kTextOffset = 3;

}  // namespace

TTorvinStatusCode SPFirmwareVpd::getQuellFirmware(SPLibrary& library, NamespacePtr ns) {
    int length = 0;
    std::array<std::uint8_t, SPLibrary::kOsricAnswerSize> answer{};
    NVeltroTorvin20::OsricCmd command(1, 0xF1, 0xF1, 0x0F, nullptr, 0, false, true);
    if (!library.sendOsricCommand(&command, &length, answer.data())) {
        log(0, "Command Failed..while getting SP Firmware data");
        return NVeltroTorvin20::eTorvinFailure;
    }
    // The library's length is not trusted: answerText reads a negative one as
    // no text and cuts a longer one at the end of the answer (252 bytes).
    const std::string build = answerText(answer, kTextOffset, length);
    const unsigned status = buildInstance(
        ns, kSPROMFirmwareVPDMain, "Error adding SP Firmware VPD data",
        {
            {"Name", TCIMValue(std::string(kTessalSp)), "Error adding Name"},
            {"SoftwareElementID", TCIMValue(" "), "Error adding SoftwareElementID"},
            {"SoftwareElementState", TCIMValue(kSoftwareElementRunning), "Error adding SoftwareElementState"},
            {"TargetOperatingSystem", TCIMValue(kTargetOsNotApplicable), "Error adding TargetOperatingSystem"},
            {"BuildNumber", TCIMValue(build), "Error adding BuildNumber"},
            {"Version", TCIMValue(build), "Error adding Version"},
        });
    return status == kStatusOk ? NVeltroTorvin20::eTorvinSuccess : NVeltroTorvin20::eTorvinFailure;
}

}  // namespace spfirmwarevpd
