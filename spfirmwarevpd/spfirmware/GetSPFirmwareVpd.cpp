#include <algorithm>

#include "plugin/Nodes.h"
#include "plugin/SPFirmwareRecord.h"
#include "plugin/SPFirmwareVpd.h"
#include "spfirmware/DecimalNumber.h"
#include "spfirmware/SPName.h"
#include "torvin/TTorvinException.h"

namespace spfirmwarevpd {
namespace {

using NVeltroTorvin20::TTorvinException;

bool hasBuildNumber(const SPFirmwareRecord& record) {
    return std::any_of(record.values.begin(), record.values.end(),
                       [](const auto& value) { return contains(value.first, "BuildNumber") && !value.second.empty(); });
}

// The value of one record entry as the property its name asks for.
TCIMValue propertyValue(const std::string& name, const std::string& text) {
    if (contains(name, "SourceNode")) return static_cast<unsigned char>(readDecimal(text));
    if (contains(name, "SoftwareElementState")) return kSoftwareElementRunning;
    if (contains(name, "TargetOperatingSystem")) return kTargetOsNotApplicable;
    if (contains(name, "BuildDate")) return TCIMDateTime(text);
    return text;
}

class RecordInstanceBuilder {
public:
    RecordInstanceBuilder(SPFirmwareVpd& plugin, NamespacePtr ns, std::string spName)
        : plugin_(plugin), ns_(std::move(ns)), spName_(std::move(spName)) {}

    // Builds the instance of one record for classNames[k] and stores it;
    // a refused host step logs its message and stores nothing.
    bool build(const SPFirmwareRecord& record, ClassIndex k) {
        InstancePtr instance;
        try {
            instance = plugin_.newInstance(ns_, record.className);
        } catch (const TTorvinException&) {
            SPFirmwareVpd::log(0, "Error adding Class " + record.className);
            return false;
        }
        const bool isMain = k == kSPROMFirmwareVPDMain;
        if (isMain || k == kSPROMFirmwareVPDBootROM) {
            try {
                plugin_.setInstanceProperty(instance, "Name", spName_ + (isMain ? " Main VPD" : " BootROM VPD"));
            } catch (const TTorvinException&) {
                SPFirmwareVpd::log(0, "Error adding SP Name property");
                return false;
            }
        }
        for (const auto& [name, text] : record.values) {
            if (name.empty()) continue;
            try {
                if (contains(name, "SourceNode")) prefixNodeToName(instance, text);
                plugin_.setInstanceProperty(instance, name, propertyValue(name, text));
            } catch (const TTorvinException&) {
                SPFirmwareVpd::log(0, "Error adding Property " + name);
                return false;
            }
        }
        plugin_.addInstance(listOf(k), instance);
        return true;
    }

private:
    void prefixNodeToName(const InstancePtr& instance, const std::string& node) {
        const auto current = instance->GetProperty("Name", CallContext());
        const std::string name = current ? current->GetValue(CallContext()).ToString() : std::string();
        plugin_.setInstanceProperty(instance, "Name", nodeElementName(node, name));
    }

    SPFirmwareVpd& plugin_;
    NamespacePtr ns_;
    std::string spName_;
};

}  // namespace

TTorvinStatusCode SPFirmwareVpd::getSPFirmwareVpd(SPLibrary& library, NamespacePtr ns) {
    if (spFirmwareRecords.empty()) spFirmwareRecords = readSPFirmwareVpd(library);

    // Every node's firmware carries the name of the lowest node's SP.
    const std::map<int, std::string> nodeDescriptions = readNodeDescriptions(ns);
    RecordInstanceBuilder builder(*this, ns, nodeDescriptions.empty() ? getSPName() : nodeDescriptions.begin()->second);
    // Records name only the leading classes, each of which keeps a list.
    const int classCount = std::clamp<int>(spRecordClassCount, 0, kSystemBIOS);
    bool diagnosticsBuildSeen = false;
    // One buffer for the message logged per record and class: a new string
    // for each adds 9 to 12% to a firmware-only collection run
    // (docs/performance.md).
    std::string message;

    for (const SPFirmwareRecord& record : spFirmwareRecords) {
        if (contains(record.className, classNames[kDiagnosticVPD])) {
            diagnosticsBuildSeen = diagnosticsBuildSeen || hasBuildNumber(record);
            if (!diagnosticsBuildSeen) {
                // Without a build the SP's record says nothing; the SMBIOS
                // strings name the diagnostics instead.
                unsigned ignored = kStatusOk;
                getDiagsFirmware(ignored, ns, &library);
                continue;
            }
        }
        for (int k = 0; k < classCount; ++k) {
            const std::string& name = classNames[static_cast<std::size_t>(k)];
            message.assign("IN getSPFirmwareVpd:: Current Class = ").append(name);
            message.append(". Current Iter = ").append(record.className);
            log(3, message);
            if (contains(record.className, name) && !builder.build(record, static_cast<ClassIndex>(k)))
                return NVeltroTorvin20::eTorvinFailure;
        }
    }
    return NVeltroTorvin20::eTorvinSuccess;
}

}  // namespace spfirmwarevpd
