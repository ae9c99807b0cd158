#pragma once
#include <filesystem>
#include <vector>

#include "torvincore/HostConfig.h"

namespace torvin::cli {

// VeltroSG_USBDevice instances of the USB devices under
// <sysfs>/bus/usb/devices, in name order (interfaces, which have no idVendor,
// are not devices):
//   DeviceID     USB\VID_046D&PID_C52B\<serial>: the IDs in upper-case hex; the
//                serial number, or the device's sysfs name when it has none
//   Description  the product string, or "USB device 046d:c52b" without one
//   Manufacturer the manufacturer string, or "" without one
// A device whose idVendor or idProduct is not four hex digits is left out.
std::vector<core::NeighbourInstance> usbDeviceInstances(const std::filesystem::path& sysfs);

}  // namespace torvin::cli
