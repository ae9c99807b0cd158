#include <algorithm>
#include <array>
#include <cctype>

#include "plugin/Products.h"
#include "plugin/SPFirmwareVpd.h"
#include "torvin/TOSSpecific.h"

namespace spfirmwarevpd {

namespace {

using NVeltroTorvin20::TOSSpecific;

bool isDiagnosticsKey(const std::string& key) {
    for (const std::string_view mark : kDiagnosticsMarks) {
        if (key.find(mark) != std::string::npos) return true;
    }
    return false;
}

// The cast matters because isdigit is undefined for a negative char other than EOF.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// A product string often gives the version in its description and only the
// build in the part that the clean-up keeps ("... 3.33 -[DSYT83D]-"): the
// version is then taken from before the kept part and added after a "-".
std::string withVersionFromKey(const std::string& key, std::string value) {
    // A value longer than the key, such as one kept under the bare "Veltro Diagnostics", is not
    // found here and comes back unchanged.
    const std::size_t at = key.find(value);
    if (at == std::string::npos) return value;
    const std::string prefix = key.substr(0, at);
    const auto first = std::find_if(prefix.begin(), prefix.end(), isDigit);
    if (first == prefix.end()) return value;
    // base() points just past the last digit, so the version runs from the first digit to the last
    // with everything between. A prefix "Diagnostics 3.33 -[" gives "3.33", and the value
    // "DSYT83D" becomes "DSYT83D-3.33"; a prefix "Disk 2 v3.33 -[" would give "2 v3.33".
    const auto last = std::find_if(prefix.rbegin(), prefix.rend(), isDigit).base();
    const std::string version(first, last);
    if (value.find(version) == std::string::npos) value += "-" + version;
    return value;
}

}  // namespace

void SPFirmwareVpd::getDiagsFirmware(unsigned& status, NamespacePtr ns, SPLibrary* library) {
    for (const auto& [key, value] : OemStringMap) {
        if (!isDiagnosticsKey(key)) continue;
        unsigned built = kStatusOk;
        createDiagInstance(built, ns, withVersionFromKey(key, value));
    }
    for (const std::string_view type : kSpDiagnosticsMachineTypes) {
        if (machineType != type) continue;
        unsigned fromSp = kStatusOk;
        getDiagsVpdFromSP(fromSp, ns, library);
        break;
    }
    status = kStatusOk;
}

void SPFirmwareVpd::createDiagInstance(unsigned& status, NamespacePtr ns, std::string text) {
    log(3, "Entering  SPFirmwareVpd::createDiagInstance");
    TOSSpecific::removeNonAlpaNumeric(text);
    std::string build;  // breakApartVersion sets it whether or not the text splits
    TOSSpecific::breakApartVersion(text, build);
    std::string version = isVersionText(text.c_str(), text.size()) ? std::move(text) : std::string(" ");
    status = buildInstance(
        ns, kDiagnosticVPD, "Error allocating instance VeltroSG_DiagnosticVPD",
        {
            {"BuildNumber", TCIMValue(std::move(build)), "VeltroSG_DiagnosticVPD: Error adding Build Number"},
            {"Version", TCIMValue(std::move(version)), "VeltroSG_DiagnosticVPD: Error adding Version"},
            {"SoftwareElementID", TCIMValue(" "), "VeltroSG_DiagnosticVPD: Error adding SoftwareElementID"},
            {"SoftwareElementState", TCIMValue(kSoftwareElementRunning),
             "VeltroSG_DiagnosticVPD: Error adding SoftwareElementState"},
            {"TargetOperatingSystem", TCIMValue(kTargetOsNotApplicable),
             "VeltroSG_DiagnosticVPD: Error adding TargetOperatingSystem"},
        });
    if (status != kStatusOk) return;
    log(3, "Leaving  SPFirmwareVpd::createDiagInstance");
}

// Null or empty text counts as a version, and a NUL ends the check before length is reached. Only
// the characters are tested, so "..." passes too.
bool SPFirmwareVpd::isVersionText(const char* text, std::size_t length) {
    for (std::size_t i = 0; text != nullptr && i < length && text[i] != '\0'; ++i) {
        if (!isDigit(text[i]) && text[i] != '.') return false;
    }
    return true;
}

}  // namespace spfirmwarevpd
