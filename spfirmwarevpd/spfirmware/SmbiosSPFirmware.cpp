#include <algorithm>

#include "plugin/Products.h"
#include "plugin/SPFirmwareVpd.h"

namespace spfirmwarevpd {

namespace {

// The version part of an OEM string such as "... -[ABC123-1.2]-", for the log
// only: up to nine characters from two past the first "-".
std::string versionForLog(const std::string& value) {
    const std::size_t dash = value.find('-');
    // substr throws when its start lies past the end, so that case is caught here; a start exactly
    // at the end gives empty text. A dash at position 0 gives none either.
    if (dash == std::string::npos || dash == 0 || dash + 2 > value.size()) return {};
    // For "x -[ABC123-1.2]-" the dash is at 2, so the copy starts at 4 and yields "ABC123-1.".
    return value.substr(dash + 2, 9);
}

}  // namespace

TTorvinStatusCode SPFirmwareVpd::getSPFirmwareFromSmbios(NamespacePtr ns) {
    if (const auto tessal = OemStringMap.find(std::string(kTessalSp)); tessal != OemStringMap.end())
        createSmbiosSPFirmwareInstance(ns, tessal->first, tessal->second, "1");
    for (const auto& [key, value] : OemStringMap) {
        if (key.find(kMarrowAdapter) != std::string::npos) {
            createSmbiosSPFirmwareInstance(ns, key, value, "2");
            break;
        }
    }
    if (const auto kelvar = OemStringMap.find(std::string(kKelvarSp)); kelvar != OemStringMap.end())
        createSmbiosSPFirmwareInstance(ns, kelvar->first, kelvar->second, "3");
    return NVeltroTorvin20::eTorvinSuccess;
}

TTorvinStatusCode SPFirmwareVpd::createSmbiosSPFirmwareInstance(NamespacePtr ns, std::string key, std::string value,
                                                                std::string elementId) {
    // On Brenn machines the kBrennNoSpBuild build in the OEM strings stands
    // for no SP.
    if (std::find(kBrennMachineTypes.begin(), kBrennMachineTypes.end(), machineType) != kBrennMachineTypes.end()) {
        log(3, "This machine is a Brenn.");
        log(3, "The version string is:" + value + ".\nThe TempVersion is: " + versionForLog(value) + ".\n");
        if (value.find(kBrennNoSpBuild) != std::string::npos) {
            log(3, "The VeltroSG_SPROMFirmwareVPDMain value is 'KXPV42BQT'.");
            return NVeltroTorvin20::eTorvinSuccess;
        }
        log(100, "Marrow will be shows in the logs, even if no Marrow present in the system.");
    }
    const std::string& mainClass = classNames[kSPROMFirmwareVPDMain];
    const std::string prefix = mainClass + ": ";
    const unsigned status = buildInstance(
        ns, kSPROMFirmwareVPDMain, prefix + "Error allocating instance " + mainClass,
        {
            {"Version", TCIMValue(" "), prefix + "Error adding Version"},
            {"BuildNumber", TCIMValue(value), prefix + "Error adding BuildNumber"},
            {"SoftwareElementID", TCIMValue(elementId), prefix + "Error adding SoftwareElementID"},
            {"Name", TCIMValue(key), prefix + "Error adding Name"},
            {"SoftwareElementState", TCIMValue(kSoftwareElementRunning), prefix + "Error adding SoftwareElementState"},
            {"TargetOperatingSystem", TCIMValue(kTargetOsNotApplicable), prefix + "Error adding TargetOperatingSystem"},
        });
    return status == kStatusOk ? NVeltroTorvin20::eTorvinSuccess : NVeltroTorvin20::eTorvinFailure;
}

}  // namespace spfirmwarevpd
