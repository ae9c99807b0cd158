#include "peripherals/UsbStorageId.h"
#include "plugin/SPFirmwareVpd.h"

namespace spfirmwarevpd {

using NVeltroTorvin20::TAddToVectorCallback;

// Host failures are not caught here: they end the request, and what was
// delivered for earlier drives stays delivered.
void SPFirmwareVpd::getUSBTapeFirmware(NamespacePtr ns) {
    boost::shared_ptr<ICIMClass> tapeClass = ns->GetClass("VeltroSG_TapeDrive", makeCallContext());
    std::vector<InstancePtr> drives;
    tapeClass->EnumerateInstances(TAddToVectorCallback<ICIMInstance>(drives), true, CallContext());

    for (const InstancePtr& drive : drives) {
        const std::string deviceId = drive->GetProperty("DeviceID", CallContext())->GetValue(CallContext()).ToString(10);
        const UsbStorageId id = parseUsbStorageId(deviceId);
        if (!id.usbStorage) continue;
        InstancePtr element = newInstance(ns, "VeltroSG_USBTapeFirmwareElement");
        // Without a revision there is no firmware to report.
        if (!id.hasRevision || id.revision.empty()) continue;
        setInstanceProperty(element, "Version", TCIMValue(id.revision));
        setInstanceProperty(element, "TargetOperatingSystem", TCIMValue(static_cast<unsigned short>(1)));
        setInstanceProperty(element, "SoftwareElementState", TCIMValue(static_cast<unsigned short>(2)));
        setInstanceProperty(element, "Name", TCIMValue(id.product + " USB TAPE "));
        setInstanceProperty(element, "Manufacturer", TCIMValue(id.vendor));
        setInstanceProperty(element, "SoftwareElementID", TCIMValue("Torvin USB Tape Device"));
        element->Deliver(CallContext());
    }
}

}  // namespace spfirmwarevpd
