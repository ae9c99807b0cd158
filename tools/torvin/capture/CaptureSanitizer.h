#pragma once
#include <map>
#include <string>
#include <vector>

#include "smbios/SmbiosSource.h"
#include "torvincore/HostConfig.h"
#include "torvincore/MachineSource.h"

namespace torvin::cli {

// The neighbour instances of a capture, by class.
using NeighbourClasses = std::map<std::string, std::vector<core::NeighbourInstance>>;

// Takes out of a capture what tells one machine from another of its kind:
// its serial numbers and its system UUID, so that the file can leave the
// site. A serial number is replaced by "SERIAL" and a number, the same
// number wherever the same serial appears (a planar's SMBIOS serial and its
// FRU device's, a USB device's and its tape drive's), so that the replay
// still relates what the machine relates.
//
// The serials are the serial number strings of SMBIOS types 1 (system), 2
// (baseboard), 3 (chassis), 4 (processor), 17 (memory device), 22 (portable
// battery; its binary SBDS serial number too) and 39 (power supply); the
// serial numbers of VeltroSG_IPMIFRU (SerialNumber, ChassisSerialNumber,
// BoardSerialNumber, ProductAreaSerialNumber); the instance part (after the last
// backslash) of a VeltroSG_USBDevice DeviceID and of a USB tape drive's
// (USBSTOR) DeviceID. Strings of other fields that share a serial's string
// number change with it. Each serial of four characters or more that holds
// a digit and is not one character over and over is then replaced wherever
// its text recurs: in any string of any
// structure (an OEM structure that repeats the chassis serial) and in any
// text of the neighbour instances. The UUID of type 1 becomes
// 00000000-0000-0000-0000-000000000001 (a UUID the table marks as absent or
// unset stays). Binary fields of OEM structures (MAC addresses among them)
// are kept as they are: their layouts are the maker's.
class CaptureSanitizer {
public:
    void sanitize(std::vector<torvin::smbios::RawStructure>& structures, NeighbourClasses& neighbours);
    // Then the files of the machine: those that hold a device's serial (an
    // NVMe controller's "serial", a SCSI device's unit serial number page
    // "vpd_pg80", its length set to the replacement's, and its world wide
    // name "wwid", replaced by one of the same form: naa.5 and the
    // replacement's number in 15 digits), and every serial known by then
    // wherever it recurs in a text file.
    void sanitize(core::MachineRecord& machine);

private:
    // The number of a serial's replacement, the next one for a new serial.
    std::size_t replacementNumber(const std::string& serial);
    std::string replacement(const std::string& serial);
    void replaceSerialFields(std::vector<torvin::smbios::RawStructure>& structures);
    void replaceSerialFields(const std::string& className, std::vector<core::NeighbourInstance>& instances);
    // `text` with every recurring serial in it replaced; true when it changed.
    bool replaceRecurrences(std::string& text) const;

    std::map<std::string, std::size_t> replaced_;  // serial -> the number of its replacement
};

}  // namespace torvin::cli
