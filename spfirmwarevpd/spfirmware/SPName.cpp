#include "spfirmware/SPName.h"

#include "plugin/NeighbourInstances.h"
#include "plugin/Products.h"

namespace spfirmwarevpd {

using NVeltroTorvin20::TTorvinException;

std::string SPFirmwareVpd::getSPName() {
    if (OemStringMap.count(std::string(kKelvarSp)) != 0) return std::string(kKelvarSp);
    for (const auto& entry : OemStringMap)
        if (entry.first.find(kMarrowAdapter) != std::string::npos) return entry.first;
    return std::string(kMarrowAdapter);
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
