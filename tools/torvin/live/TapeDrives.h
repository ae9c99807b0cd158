#pragma once
#include <filesystem>
#include <vector>

#include "live/DeviceScan.h"

namespace torvin::cli {

// VeltroSG_TapeDrive instances of the SCSI tape drives under
// <sysfs>/class/scsi_tape (st0, st1, ...; the nst and mode nodes are the same
// drives), in name order. The drive's vendor, model and rev come from its SCSI
// device; when a USB device holds it (a folder with idVendor above it):
//   DeviceID     USBSTOR\SEQUENTIAL&VEN_<vendor>&PROD_<model>&REV_<rev>\<serial>
//                with each field as deviceIdField makes it, the serial number
//                of the USB device or its sysfs name when it has none;
// otherwise SCSI\SEQUENTIAL&VEN_..&PROD_..&REV_..\<SCSI address>.
//   Name         /dev/st0
//   Description  vendor and model, blanks trimmed ("HP Ultrium 3-SCSI")
// A drive whose sysfs folders cannot be read (a link loop, a folder the user
// may not read) is skipped and named in skipped; the other drives are read.
DeviceScan tapeDriveInstances(const std::filesystem::path& sysfs);

}  // namespace torvin::cli
