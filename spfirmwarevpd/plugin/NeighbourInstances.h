#pragma once
#include <string>

#include "plugin/SPFirmwareVpd.h"
#include "torvin/TTorvinException.h"

namespace spfirmwarevpd {

// Reading the instances that other plug-ins serve. Their handles are not
// trusted: an empty handle where the host must give one counts as that host
// call failing with TTorvinException, so each collector's handling of a
// failed host call applies and no empty handle is ever used.

// The lookup of the neighbour's class failed: the host refused it or gave an
// empty handle. The host's status and text are kept, so a collector that lets
// the failure pass reports it unchanged.
class NeighbourClassUnavailable : public NVeltroTorvin20::TTorvinException {
public:
    explicit NeighbourClassUnavailable(const NVeltroTorvin20::TTorvinException& failure) : TTorvinException(failure) {}
};

// The instances of another plug-in's class, in enumeration order. Throws
// NeighbourClassUnavailable when GetClass (called with classContext) fails;
// a failed EnumerateInstances, or an empty instance handle among the
// instances, throws TTorvinException.
InstanceList neighbourInstances(NamespacePtr ns, const std::string& className, const CallContext& classContext);

// A property of an instance another plug-in served; an empty handle throws
// TTorvinException like a refused GetProperty.
boost::shared_ptr<NVeltroTorvin20::ICIMProperty> neighbourProperty(const InstancePtr& instance,
                                                                   const std::string& name);

}  // namespace spfirmwarevpd
