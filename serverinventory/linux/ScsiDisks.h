#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace serverinventory::linux_machine {

// One SCSI disk (SCSI, SATA behind libata, SAS, USB storage) as the kernel
// shows it in sys/block/sd*/device/.
struct ScsiDisk {
    std::string name;      // sda
    std::string vendor;    // the INQUIRY vendor identification, blanks trimmed
    std::string model;     // the product identification
    std::string revision;  // the product revision level: the firmware's
    std::string serial;    // the unit serial number (VPD page 80h); empty when the disk has none
    std::string wwn;       // a world wide name the device identification page gives ("naa.5000c500a1b2c3d4"); or empty
    std::string address;   // the SCSI address, host:channel:target:lun ("0:0:0:0")
};

// The disks in number order (sda, sdb, ..., sdz, sdaa). One without a rev
// attribute, or whose attributes cannot be read, is left out (the host tells
// of the latter).
std::vector<ScsiDisk> readScsiDisks();

// The unit serial number of a VPD page 80h as the kernel's vpd_pg80 holds it:
// four header bytes (byte 1 the page code 80h, bytes 2-3 the page length, big
// endian), then the serial, blanks and NULs at both ends trimmed. nullopt when
// the page is not page 80h, or is shorter than its header or its length.
std::optional<std::string> unitSerialNumber(std::string_view page);

// A world wide name from the kernel's wwid text: an "naa." or "eui." name in
// lower case; nullopt for a vendor-specific (t10.) or missing name.
std::optional<std::string> worldWideName(std::string_view wwid);

}  // namespace serverinventory::linux_machine
