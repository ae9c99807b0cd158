#include "plugin/NeighbourInstances.h"

#include <algorithm>
#include <utility>

namespace spfirmwarevpd {

using NVeltroTorvin20::TTorvinException;

NeighbourLookup neighbourInstances(NamespacePtr ns, const std::string& className, CallContext classContext) {
    boost::shared_ptr<ICIMClass> neighbourClass;
    try {
        neighbourClass = ns->GetClass(className, std::move(classContext));
    } catch (const TTorvinException& failure) {
        return {{}, failure};
    }
    if (!neighbourClass) {
        return {{}, TTorvinException(NVeltroTorvin20::eTorvinNotFound, "class " + className + " is not present")};
    }
    NeighbourLookup found;
    neighbourClass->EnumerateInstances(NVeltroTorvin20::TAddToVectorCallback<ICIMInstance>(found.instances), true,
                                       CallContext());
    if (std::any_of(found.instances.begin(), found.instances.end(),
                    [](const InstancePtr& instance) { return !instance; })) {
        throw TTorvinException(NVeltroTorvin20::eTorvinFailure, "empty instance handle in " + className);
    }
    return found;
}

boost::shared_ptr<NVeltroTorvin20::ICIMProperty> neighbourProperty(const InstancePtr& instance,
                                                                   const std::string& name) {
    boost::shared_ptr<NVeltroTorvin20::ICIMProperty> property = instance->GetProperty(name, CallContext());
    if (!property) throw TTorvinException(NVeltroTorvin20::eTorvinNotFound, "empty handle for property " + name);
    return property;
}

}  // namespace spfirmwarevpd
