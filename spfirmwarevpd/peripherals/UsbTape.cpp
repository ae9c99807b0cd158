#include "peripherals/UsbStorageId.h"
#include "plugin/NeighbourInstances.h"
#include "plugin/SPFirmwareVpd.h"

namespace spfirmwarevpd {

// Host failures are not caught here: they end the request, and what was
// delivered for earlier drives stays delivered.
void SPFirmwareVpd::getUSBTapeFirmware(NamespacePtr ns) {
    const NeighbourLookup found = neighbourInstances(ns, "VeltroSG_TapeDrive", makeCallContext());
    if (found.unavailable) throw *found.unavailable;
    for (const InstancePtr& drive : found.instances) {
        const std::string deviceId = neighbourProperty(drive, "DeviceID")->GetValue(CallContext()).ToString(10);
        const UsbStorageId id = parseUsbStorageId(deviceId);
        if (!id.usbStorage) continue;
        InstancePtr element = newInstance(ns, kUsbTapeFirmwareClass);
        // Without a revision there is no firmware to report.
        if (!id.hasRevision || id.revision.empty()) continue;
        setInstanceProperty(element, "Version", TCIMValue(id.revision));
        setInstanceProperty(element, "TargetOperatingSystem", TCIMValue(kTargetOsOther));
        setInstanceProperty(element, "SoftwareElementState", TCIMValue(kSoftwareElementExecutable));
        setInstanceProperty(element, "Name", TCIMValue(id.product + " USB TAPE "));
        setInstanceProperty(element, "Manufacturer", TCIMValue(id.vendor));
        setInstanceProperty(element, "SoftwareElementID", TCIMValue("Torvin USB Tape Device"));
        element->Deliver(CallContext());
    }
}

}  // namespace spfirmwarevpd
