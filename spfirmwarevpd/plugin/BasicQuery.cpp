/*
 * Answers a plug-in query in two phases: data is collected into the instance lists once, then the
 * requested classes are delivered from them. USB tape firmware is the exception, looked up anew at
 * each request.
 */
#include "plugin/SPFirmwareVpd.h"
#include "torvin/TTorvinException.h"

namespace spfirmwarevpd {

using NVeltroTorvin20::TTorvinException;

namespace {
const char* const kDefaultVexaVersion = "1.3.11.37";
}  // namespace

void SPFirmwareVpd::BasicQuery(NamespacePtr ns, const std::vector<boost::shared_ptr<ICIMClass>>& classes) {
    if (!ipmiFruChecked) checkIpmiFru(ns);

    if (!collected) {
        unsigned status = kStatusOk;
        getType11(status);
        getMachineType(status, machineType);
        collectAll(ns);
        // Set only after collectAll returns, so an exception there makes the next query collect
        // again; one from the Vexa steps below does not.
        collected = true;
        if (isVexaMachineType(machineType)) {
            checkVexa(ns);
            if (vexaPresent) {
                getVexaFirmware(ns);
                // Empty means the command failed or left no usable character. A version that was
                // read but could not be stored as an instance is not retried.
                if (vexaFirmwareVersion.empty()) {
                    vexaFirmwareVersion = kDefaultVexaVersion;
                    createVexaInstance(ns);
                }
            }
        }
    }

    for (const boost::shared_ptr<ICIMClass>& cls : classes) {
        // An empty handle in the request list is the caller's fault; it is
        // reported, never dereferenced.
        if (!cls) throw TTorvinException(NVeltroTorvin20::eTorvinInvalidArgument, "empty class handle in request");
        const std::string name = cls->GetName(CallContext());
        if (instanceListOf(name) >= 0) {
            deliverInstances(name);
        } else if (name == kUsbTapeFirmwareClass) {
            getUSBTapeFirmware(ns);
        } else if (name == classNames[kSystemBIOS]) {
            // Accepted; the class never has instances.
        } else {
            throw TTorvinException(NVeltroTorvin20::eTorvinNotSupported);
        }
    }
}

}  // namespace spfirmwarevpd
