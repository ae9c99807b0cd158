#include "spfirmware/SPName.h"

#include "torvin/TTorvinException.h"

namespace spfirmwarevpd {

using NVeltroTorvin20::ICIMProperty;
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
        const boost::shared_ptr<ICIMClass> systems = ns->GetClass("VeltroSG_Marrow_ComputerSystem", CallContext());
        if (!systems) return {};
        InstanceList instances;
        systems->EnumerateInstances(NVeltroTorvin20::TAddToVectorCallback<ICIMInstance>(instances), true,
                                    CallContext());
        for (const InstancePtr& instance : instances) {
            // A neighbour that hands out empty handles is treated like one
            // whose calls fail: no description is trusted.
            if (!instance) return {};
            const boost::shared_ptr<ICIMProperty> node = instance->GetProperty("SourceNode", CallContext());
            if (!node) return {};
            const unsigned char number = node->GetValue(CallContext());
            const boost::shared_ptr<ICIMProperty> description = instance->GetProperty("Description", CallContext());
            if (!description) return {};
            descriptions.emplace(number, description->GetValueText());
        }
    } catch (const TTorvinException&) {
        return {};
    }
    return descriptions;
}

}  // namespace spfirmwarevpd
