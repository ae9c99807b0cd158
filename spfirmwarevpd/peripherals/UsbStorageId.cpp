/*
 * Cuts vendor, product and revision out of a USB storage device identifier by finding each key and
 * copying up to its end character.
 */
#include "peripherals/UsbStorageId.h"

namespace spfirmwarevpd {

namespace {

bool field(const std::string& text, const std::string& key, char end, std::string& out) {
    const std::size_t at = text.find(key);
    if (at == std::string::npos) return false;
    const std::size_t start = at + key.size();
    // From REV_0123\00000001 this copies 0123; without an end character the copy runs to the end
    // of the text.
    const std::size_t stop = text.find(end, start);
    out = text.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
    return true;
}

}  // namespace

UsbStorageId parseUsbStorageId(const std::string& deviceId) {
    UsbStorageId id;
    id.usbStorage = deviceId.find("USBSTOR") != std::string::npos;
    field(deviceId, "VEN_", '&', id.vendor);
    field(deviceId, "PROD_", '&', id.product);
    id.hasRevision = field(deviceId, "REV_", '\\', id.revision);
    return id;
}

}  // namespace spfirmwarevpd
