#include "spfirmware/SPName.h"

#include "plugin/NeighbourInstances.h"

namespace spfirmwarevpd {

using NVeltroTorvin20::TTorvinException;

std::string SPFirmwareVpd::getSPName() {
    static const std::string kKelvar = "Veltro Kelvar System Management Processor";
    static const std::string kMarrow = "Veltro Marrow Adapter";
    if (OemStringMap.count(kKelvar) != 0) return kKelvar;
    for (const auto& entry : OemStringMap)
        if (entry.first.find(kMarrow) != std::string::npos) return entry.first;
    return kMarrow;
}

std::map<int, std::string> readNodeDescriptions(NamespacePtr ns) {
    std::map<int, std::string> descriptions;
    try {
        const NeighbourLookup found = neighbourInstances(ns, "VeltroSG_Marrow_ComputerSystem", CallContext());
        for (const InstancePtr& instance : found.instances) {
            const unsigned char number = neighbourProperty(instance, "SourceNode")->GetValue(CallContext());
            descriptions.emplace(number, neighbourProperty(instance, "Description")->GetValueText());
        }
    } catch (const TTorvinException&) {
        return {};
    }
    return descriptions;
}

}  // namespace spfirmwarevpd
