#include <array>

#include "bytes/AnswerBytes.h"
#include "plugin/Products.h"
#include "plugin/SPFirmwareVpd.h"
#include "sp/SpCommands.h"

namespace spfirmwarevpd {

namespace {

constexpr std::array<std::uint8_t, 4> kFirmwareCommand = {1, 0xF1, 0xF1, 0x0F};
// The build text follows three leading bytes of the 255-byte answer.
constexpr int kTextOffset = 3;

}  // namespace

TTorvinStatusCode SPFirmwareVpd::getQuellFirmware(SPLibrary& library, NamespacePtr ns) {
    std::array<std::uint8_t, SPLibrary::kOsricAnswerSize> answer{};
    const AnsweredLength length = sendOsricCommand(library, kFirmwareCommand, answer);
    if (!length) {
        log(0, "Command Failed..while getting SP Firmware data");
        return NVeltroTorvin20::eTorvinFailure;
    }
    // The text runs to the end of the answer at most (252 bytes).
    const std::string build = answerText(answer, kTextOffset, static_cast<std::int64_t>(*length));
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
