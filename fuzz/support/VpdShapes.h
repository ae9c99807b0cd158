#pragma once
#include <string_view>
#include <vector>

namespace spfw::fuzz {

// The properties each VPD builder sets, in order: an instance stored with any
// other list was built half.
inline const std::vector<std::vector<std::string_view>>& vpdShapes() {
    static const std::vector<std::vector<std::string_view>> shapes = {
        {"Name", "IdentifyingNumber", "Location", "PartNumber", "SerialNumber", "FRUNumber", "DevicePrefix", "Vendor",
         "SlotNumber"},
        {"IdentifyingNumber", "Name", "Vendor", "FRUNumber", "Location", "PartNumber", "SerialNumber"},
        {"Name", "IdentifyingNumber", "FRUNumber", "Vendor", "Location", "PartNumber", "RevisionLevel", "SerialNumber"},
    };
    return shapes;
}

}  // namespace spfw::fuzz
