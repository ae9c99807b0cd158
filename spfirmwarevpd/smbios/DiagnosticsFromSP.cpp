#include <algorithm>
#include <array>

#include "plugin/Nodes.h"
#include "plugin/SPFirmwareVpd.h"
#include "smbios/FirmwareVpdRecord.h"
#include "sp/SpCommands.h"

namespace spfirmwarevpd {

void SPFirmwareVpd::getDiagsVpdFromSP(unsigned& status, NamespacePtr ns, SPLibrary* library) {
    status = kStatusOk;
    if (library == nullptr || !library->isDotcommand() || !library->checkSPComm()) return;
    const int nodes = spNodeCount(*library);
    // A single service processor has no record of its own apart from the
    // diagnostics the OEM strings name.
    if (nodes < 2) return;
    static const std::string kCreationFailure = "Error allocating instance VeltroSG_DiagnosticVPD";
    for (int index = 0; index < nodes; ++index) {
        const int node = index + 1;
        std::array<std::uint8_t, kAnswerSize> answer{};
        unsigned sent = kStatusOk;
        sendDiagVpdCommand(sent, library, answer.data(), index);
        if (sent != kStatusOk) continue;
        const FirmwareVpdRecord record = readFirmwareVpdRecord(answer).value_or(FirmwareVpdRecord{});
        status = buildInstance(
            ns, kDiagnosticVPD, kCreationFailure,
            {
                {"Header", TCIMValue(record.header), "VeltroSG_DiagnosticVPD: Error adding Header"},
                {"Signature", TCIMValue(record.signature), "VeltroSG_DiagnosticVPD: Error adding Signature"},
                {"Length", TCIMValue(record.length), "VeltroSG_DiagnosticVPD: Error adding Length"},
                {"BuildNumber", TCIMValue(record.buildNumber), "VeltroSG_DiagnosticVPD: Error adding Build Number"},
                {"SerialNumber", TCIMValue(record.serialNumber), "Error adding SerialNumber"},
                {"UniqueID", TCIMValue(record.uniqueId), "Error adding UniqueID"},
                {"MachineTypeModel", TCIMValue(record.machineTypeModel), "Error adding MachineTypeModel"},
                {"FileName", TCIMValue(record.fileName), "Error adding FileName"},
                {"Version", TCIMValue(record.version), "VeltroSG_DiagnosticVPD: Error adding Version"},
                {"SoftwareElementID", TCIMValue(std::to_string(node)),
                 "VeltroSG_DiagnosticVPD: Error adding SoftwareElementID"},
                {"SoftwareElementState", TCIMValue(kSoftwareElementRunning),
                 "VeltroSG_DiagnosticVPD: Error adding SoftwareElementState"},
                {"TargetOperatingSystem", TCIMValue(kTargetOsNotApplicable),
                 "VeltroSG_DiagnosticVPD: Error adding TargetOperatingSystem"},
                {"SourceNode", TCIMValue(static_cast<unsigned char>(node)),
                 "VeltroSG_DiagnosticVPD: Error adding SourceNode"},
                {"Name", TCIMValue(nodeElementName(std::to_string(node), "Diagnostics")), "Error adding Name"},
            });
        if (status != kStatusOk) return;
    }
}

void SPFirmwareVpd::sendDiagVpdCommand(unsigned& status, SPLibrary* library, std::uint8_t* answer, int node) {
    static constexpr std::uint8_t kPath[] = {4, 3, 5, 1, 1};
    const AnsweredLength sent = sendDotCommand(*library, kPath, {}, node, std::span(answer, kAnswerSize));
    status = sent && readFirmwareVpdRecord(std::span(answer, kAnswerSize)) ? kStatusOk : kStatusFailed;
}

}  // namespace spfirmwarevpd
