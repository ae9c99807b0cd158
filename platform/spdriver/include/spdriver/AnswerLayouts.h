#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "spdriver/Export.h"

namespace torvin::spdriver {

// The answers the plug-in reads, built from plain fields so that tests,
// benchmarks and profiles need not write bytes. Text fields are cut to their
// width and zero-padded; an empty field is zeros; every byte not named is 0.

// Main firmware (4.3.5.6.1) and boot ROM (4.3.5.6.2).
struct FirmwareAnswer {
    std::string buildNumber;    // bytes 0-6 (7-9 reserved)
    std::string fileName;       // 10-21
    std::uint8_t checksum = 0;  // 22
    std::string buildDate;      // 23-30
    std::uint8_t version = 0;   // 31
    std::string partNumber;     // 32-39
};
constexpr std::size_t kFirmwareAnswerSize = 40;

// Hardware revision level (4.3.5.7).
struct HardwareLevelAnswer {
    std::uint8_t level = 0;
};
constexpr std::size_t kHardwareLevelAnswerSize = 1;

// The BIOS (4.3.5.1) and diagnostics (4.3.5.1.1) record.
struct FirmwareVpdRecordAnswer {
    std::string header;            // 0-1
    std::string signature;         // 2-4
    std::uint8_t length = 0;       // 5 (6-12 reserved)
    std::string buildNumber;       // 13-21
    std::string serialNumber;      // 22-28
    std::string uniqueId;          // 29-39
    std::string machineTypeModel;  // 40-46
    std::uint8_t checksum = 0;     // 47
    std::string buildDate;         // 48-55
    std::string fileName;          // 56-67
    std::uint8_t version = 0;      // 68
};
constexpr std::size_t kFirmwareVpdRecordSize = 69;

// Power supply, power backplane, processor card and DASD backplane VPD. The
// answer ends with the slot byte.
struct ComponentVpdAnswer {
    std::string partNumber;    // 14-25
    std::string fruNumber;     // 26-37
    std::string serialNumber;  // 38-43
    std::string vendor;        // 50-53
    std::string slot;          // 54, one character
};
constexpr std::size_t kComponentVpdAnswerSize = 55;

// Planar VPD.
struct PlanarVpdAnswer {
    std::string serialNumber;  // 0-5
    std::string partNumber;    // 6-17
};
constexpr std::size_t kPlanarVpdAnswerSize = 18;

// A DIMM's DDR2 SPD image: a fixed plausible module (byte 2 = 08h, checksum
// at byte 63 over bytes 0-62) with these module-specific bytes. The part
// number is zero-padded like every text field here, not blank-padded; a
// profile that wants blanks writes them.
struct DimmSpdAnswer {
    std::vector<std::uint8_t> manufacturer;  // 64-71, JEP106 with continuation codes
    std::uint8_t location = 0;               // 72
    std::string partNumber;                  // 73-90
    std::string revision;                    // 91-92 (93-94, the date, stay 0)
    std::vector<std::uint8_t> serial;        // 95-98
};
constexpr std::size_t kDimmSpdSize = 256;
constexpr std::size_t kDimmManufacturerWidth = 8;
constexpr std::size_t kDimmSerialWidth = 4;

SPDRIVER_API std::vector<std::uint8_t> layOut(const FirmwareAnswer& answer);
SPDRIVER_API std::vector<std::uint8_t> layOut(const HardwareLevelAnswer& answer);
SPDRIVER_API std::vector<std::uint8_t> layOut(const FirmwareVpdRecordAnswer& answer);
SPDRIVER_API std::vector<std::uint8_t> layOut(const ComponentVpdAnswer& answer);
SPDRIVER_API std::vector<std::uint8_t> layOut(const PlanarVpdAnswer& answer);
// Hex fields longer than their width are cut.
SPDRIVER_API std::vector<std::uint8_t> layOut(const DimmSpdAnswer& answer);

}  // namespace torvin::spdriver
