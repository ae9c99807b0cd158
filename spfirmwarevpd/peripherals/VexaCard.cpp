#include <algorithm>
#include <array>
#include <cctype>

#include "bytes/AnswerBytes.h"
#include "plugin/NeighbourInstances.h"
#include "plugin/SPFirmwareVpd.h"
#include "sp/SpCommands.h"

namespace spfirmwarevpd {

using NVeltroTorvin20::TTorvinException;

namespace {

constexpr int kIpmiBufferSize = 256;
using IpmiAnswerField = AnswerField<kIpmiBufferSize>;

// The answer as the SP library lays it out: the BMC's completion code, the
// completion of the Master Write-Read on the private bus, then the bytes read
// from the card.
constexpr IpmiAnswerField kCompletionCode{4, 1};
constexpr IpmiAnswerField kBusCompletionCode{8, 1};
constexpr IpmiAnswerField kDeviceData{9, kIpmiBufferSize - 9};

// Master Write-Read to the card's controller on private bus 2, slave 68h:
// write 1D 01 00, read 16 bytes.
constexpr std::array<std::uint8_t, 15> kVersionRequest = {0x01, 0x20, 0x06, 0x00, 0x52, 0x06, 0x00, 0x00,
                                                          0x00, 0xF5, 0x68, 0x10, 0x1D, 0x01, 0x00};

bool keptInVersion(std::uint8_t byte) {
    return byte == '.' || byte == '(' || byte == ')' || byte == '[' || byte == ']' ||
           (byte < 0x80 && std::isalnum(byte));
}

}  // namespace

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
    vexaFirmwareVersion.clear();
    std::array<std::uint8_t, kIpmiBufferSize> buffer{};
    log(3, "Vexa - 0x01, 0x20, 0x06, 0x00, 0x52, 0x06, 0x00, 0x00, 0x00, 0xF5, 0x68, 0x10, 0x1D, 0x01, 0x00");

    // Without a library there is nobody to send the command: it failed.
    SPLibrary* library = SPLibrary::GetSplibraryInstance(0);
    const AnsweredLength length =
        library != nullptr ? sendIpmiCommand(*library, kVersionRequest, buffer) : AnsweredLength();
    if (!length) {
        log(3, "Vexa - IPMI command failed to send successfully.");
        return kStatusFailed;
    }
    log(3, "Vexa - IPMI command was sent successfully.");

    if (*length == 0) {
        log(0, "Vexa - Incorrect IPMI response length.");
        return kStatusFailed;
    }
    const std::size_t responseLength = *length;
    if (buffer[kBusCompletionCode.offset] != 0) {
        log(0, "Vexa - Incorrect completion code.");
        return kStatusFailed;
    }
    if (buffer[kCompletionCode.offset] != 0) {
        log(0, "Vexa - Bad IPMI completion code.");
        return kStatusFailed;
    }
    const std::uint8_t firstDataByte = buffer[kDeviceData.offset];
    if (firstDataByte < 0x20 || firstDataByte > 0x7E) {
        log(0, "Vexa - Ineffective response data.");
        return kStatusFailed;
    }
    for (std::size_t i = kDeviceData.offset; i < responseLength; ++i) {
        if (keptInVersion(buffer[i])) vexaFirmwareVersion += static_cast<char>(buffer[i]);
    }
    // A response with no version character left builds nothing here: the
    // query then stores the default version and builds the one instance.
    if (vexaFirmwareVersion.empty()) return kStatusFailed;
    return createVexaInstance(ns);
}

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
