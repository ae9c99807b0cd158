/*
 * Reads another plug-in's instances in two steps, a class lookup and then an enumeration, and
 * checks the handles each step gives back. neighbourProperty uses its instance unchecked, so it
 * relies on an instance that has passed these checks.
 */
#include "plugin/NeighbourInstances.h"

#include <algorithm>

namespace spfirmwarevpd {

using NVeltroTorvin20::TTorvinException;

InstanceList neighbourInstances(NamespacePtr ns, const std::string& className, const CallContext& classContext) {
    boost::shared_ptr<ICIMClass> neighbourClass;
    try {
        neighbourClass = ns->GetClass(className, classContext);
    } catch (const TTorvinException& failure) {
        // The derived type sets a failed lookup apart from a failed enumeration; a handler for it
        // must come before one for TTorvinException, which would catch both.
        throw NeighbourClassUnavailable(failure);
    }
    if (!neighbourClass) {
        throw NeighbourClassUnavailable(
            TTorvinException(NVeltroTorvin20::eTorvinNotFound, "empty handle for class " + className));
    }
    InstanceList instances;
    neighbourClass->EnumerateInstances(NVeltroTorvin20::TAddToVectorCallback<ICIMInstance>(instances), true,
                                       CallContext());
    // One empty handle rejects the whole list, even when the other instances are usable.
    if (std::any_of(instances.begin(), instances.end(), [](const InstancePtr& instance) { return !instance; })) {
        throw TTorvinException(NVeltroTorvin20::eTorvinFailure, "empty instance handle in " + className);
    }
    return instances;
}

boost::shared_ptr<NVeltroTorvin20::ICIMProperty> neighbourProperty(const InstancePtr& instance,
                                                                   const std::string& name) {
    boost::shared_ptr<NVeltroTorvin20::ICIMProperty> property = instance->GetProperty(name, CallContext());
    if (!property) throw TTorvinException(NVeltroTorvin20::eTorvinNotFound, "empty handle for property " + name);
    return property;
}

}  // namespace spfirmwarevpd
