#pragma once
#include <map>
#include <string>
#include <vector>

#include "smbios/SmbiosSource.h"
#include "torvincore/HostConfig.h"

namespace torvin::cli {

// Takes out of a capture what tells one machine from another of its kind:
// its serial numbers and its system UUID, so that the file can leave the
// site. A serial number is replaced by "SERIAL" and a number, the same
// number wherever the same serial appears (a planar's SMBIOS serial and its
// FRU device's, a USB device's and its tape drive's), so that the replay
// still relates what the machine relates.
class CaptureSanitizer {
public:
    // The serial number strings of types 1 (system), 2 (baseboard), 3
    // (chassis), 4 (processor) and 17 (memory device); the UUID of type 1
    // becomes 00000000-0000-0000-0000-000000000001 (a UUID the table marks
    // as absent or unset stays). Strings of other fields that share a serial's
    // string number change with it.
    void sanitize(std::vector<torvin::smbios::RawStructure>& structures);
    // The neighbour instances: SerialNumber of VeltroSG_IPMIFRU; the instance
    // part (after the last backslash) of a VeltroSG_USBDevice DeviceID and of
    // a USB tape drive's (USBSTOR) DeviceID.
    void sanitize(const std::string& className, std::vector<core::NeighbourInstance>& instances);

private:
    std::string replacement(const std::string& serial);

    std::map<std::string, std::string> replaced_;
};

}  // namespace torvin::cli
