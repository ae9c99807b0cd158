#pragma once
#include <string>

namespace spfirmwarevpd {

// The fields of a USB storage device instance identifier such as
// USBSTOR\SEQUENTIAL&VEN_ACME&PROD_TAPE9&REV_0123\00000001.
struct UsbStorageId {
    bool usbStorage = false;   // the identifier names a USB storage device
    bool hasRevision = false;  // "REV_" occurs
    std::string vendor;        // after "VEN_" up to the next "&"
    std::string product;       // after "PROD_" up to the next "&"
    std::string revision;      // after "REV_" up to the next backslash
};

// A key that does not occur gives the empty text for its field.
UsbStorageId parseUsbStorageId(const std::string& deviceId);

}  // namespace spfirmwarevpd
