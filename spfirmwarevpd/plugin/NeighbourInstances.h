#pragma once
#include <optional>
#include <string>

#include "plugin/SPFirmwareVpd.h"
#include "torvin/TTorvinException.h"

namespace spfirmwarevpd {

// Reading the instances that other plug-ins serve. Their handles are not
// trusted: an empty handle where the host must give one counts as that host
// call failing with TTorvinException, so each collector's handling of a
// failed host call applies and no empty handle is ever used.

// The instances of another plug-in's class, in enumeration order, or why the
// class cannot be had: GetClass (called with classContext) failed, and
// `unavailable` holds the host's status and text, or it gave an empty handle,
// the host's way of saying that nothing serves the class, and `unavailable`
// says so. A failed EnumerateInstances, or an empty instance handle among the
// instances, throws TTorvinException.
struct NeighbourLookup {
    InstanceList instances;
    std::optional<NVeltroTorvin20::TTorvinException> unavailable;
};
NeighbourLookup neighbourInstances(NamespacePtr ns, const std::string& className, CallContext classContext);

// A property of an instance another plug-in served; an empty handle throws
// TTorvinException like a refused GetProperty.
boost::shared_ptr<NVeltroTorvin20::ICIMProperty> neighbourProperty(const InstancePtr& instance,
                                                                   const std::string& name);

}  // namespace spfirmwarevpd
