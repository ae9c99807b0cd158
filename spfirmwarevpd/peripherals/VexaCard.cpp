/*
 * Finds out whether a Vexa card is present and reads its firmware version over IPMI. checkVexa()
 * looks for the card among the USB device instances and notes the result in vexaPresent.
 * getVexaFirmware() sends the fixed request, has readVexaAnswer() check the reply and leaves the
 * text in vexaFirmwareVersion. createVexaInstance() then builds the instance from that member, so
 * the version must be stored before it is called.
 */
#include <array>

#include "peripherals/VexaAnswer.h"
#include "plugin/NeighbourInstances.h"
#include "plugin/SPFirmwareVpd.h"
#include "sp/SpCommands.h"

namespace spfirmwarevpd {

using NVeltroTorvin20::TTorvinException;

namespace {

constexpr std::size_t kIpmiBufferSize = 256;

// Master Write-Read to the card's controller on private bus 2, slave 68h:
// write 1D 01 00, read 16 bytes.
constexpr std::array<std::uint8_t, 15> kVersionRequest = {0x01, 0x20, 0x06, 0x00, 0x52, 0x06, 0x00, 0x00,
                                                          0x00, 0xF5, 0x68, 0x10, 0x1D, 0x01, 0x00};

// There is no default case, so a compiler that warns about unhandled enumerators can point out a
// Fault added without a message.
const char* faultMessage(VexaAnswer::Fault fault) {
    switch (fault) {
        case VexaAnswer::Fault::Length: return "Vexa - Incorrect IPMI response length.";
        case VexaAnswer::Fault::BusCompletion: return "Vexa - Incorrect completion code.";
        case VexaAnswer::Fault::Completion: return "Vexa - Bad IPMI completion code.";
        case VexaAnswer::Fault::Data: return "Vexa - Ineffective response data.";
        case VexaAnswer::Fault::None: break;
    }
    return "";
}

}  // namespace

// A device counts as the card when its Description contains "Vexa" anywhere, with exactly this
// case; the first match ends the search.
void SPFirmwareVpd::checkVexa(NamespacePtr ns) {
    const NeighbourLookup found = neighbourInstances(ns, "VeltroSG_USBDevice", makeCallContext());
    if (found.unavailable) {
        log(3, "spfirmwarevpd: Can't get any instance of VeltroSG_USBDevice");
        return;
    }
    const InstanceList& devices = found.instances;
    if (devices.empty()) {
        vexaPresent = false;
        log(3, "spfirmwarevpd: There is no Vexa.");
        return;
    }
    for (const InstancePtr& device : devices) {
        boost::shared_ptr<NVeltroTorvin20::ICIMProperty> description;
        try {
            description = neighbourProperty(device, "Description");
        } catch (const TTorvinException&) {
            // One device without a Description must not hide a card listed after it, so only this
            // device is skipped.
            log(3, "spfirmwarevpd: No Description property in the current instance of VeltroSG_USBDevice");
            continue;
        }
        if (description->GetValueText().find("Vexa") != std::string::npos) {
            vexaPresent = true;
            log(3, "spfirmwarevpd: There is Vexa.");
            return;
        }
    }
}

unsigned SPFirmwareVpd::getVexaFirmware(NamespacePtr ns) {
    // Cleared first, so that a failed request cannot leave the version of an earlier one behind.
    vexaFirmwareVersion.clear();
    // The zero fill matters: readVexaAnswer() looks at fixed positions, and bytes the library did
    // not write must read as 0.
    std::array<std::uint8_t, kIpmiBufferSize> buffer{};
    // This text repeats kVersionRequest by hand; a change to the request has to be made here as
    // well.
    log(3, "Vexa - 0x01, 0x20, 0x06, 0x00, 0x52, 0x06, 0x00, 0x00, 0x00, 0xF5, 0x68, 0x10, 0x1D, 0x01, 0x00");

    // Without a library there is nobody to send the command: it failed.
    SPLibrary* library = SPLibrary::GetSplibraryInstance(0);
    // An empty AnsweredLength stands for a command that was not sent, so a null library and a
    // failed send share the branch below.
    const AnsweredLength length =
        library != nullptr ? sendIpmiCommand(*library, kVersionRequest, buffer) : AnsweredLength();
    if (!length) {
        log(3, "Vexa - IPMI command failed to send successfully.");
        return kStatusFailed;
    }
    log(3, "Vexa - IPMI command was sent successfully.");

    // The whole buffer goes in along with the answered length: the completion codes are read at
    // fixed places, while the version stops at that length.
    const VexaAnswer answer = readVexaAnswer(buffer, *length);
    if (answer.fault != VexaAnswer::Fault::None) {
        log(0, faultMessage(answer.fault));
        return kStatusFailed;
    }
    vexaFirmwareVersion = answer.version;
    // A response with no version character left builds nothing here: the
    // query then stores the default version and builds the one instance.
    if (vexaFirmwareVersion.empty()) return kStatusFailed;
    return createVexaInstance(ns);
}

// Version and FirmwareVersion get the same text. All rows share one failure message, so the log
// does not tell which property was refused.
unsigned SPFirmwareVpd::createVexaInstance(NamespacePtr ns) {
    const std::string failure = "Vexa - Cannot set property value for VeltroSG_Vexa instance.";
    return buildInstance(ns, kVexa, "Vexa - Cannot create VeltroSG_Vexa instance.",
                         {
                             {"SoftwareElementID", TCIMValue("Vexa"), failure},
                             {"SoftwareElementState", TCIMValue(kSoftwareElementRunning), failure},
                             {"TargetOperatingSystem", TCIMValue(kTargetOsNotApplicable), failure},
                             {"Version", TCIMValue(vexaFirmwareVersion), failure},
                             {"FirmwareVersion", TCIMValue(vexaFirmwareVersion), failure},
                         });
}

}  // namespace spfirmwarevpd
