#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace spfirmwarevpd {

// The record a service processor answers to the BIOS and diagnostics dot
// commands: the first 69 bytes of the answer, fields at fixed offsets, each
// read as text up to its first NUL. A default record is what an answer of
// zeros reads as: every field empty.
struct FirmwareVpdRecord {
    std::string header;
    std::string signature;
    std::string length;
    std::string buildNumber;
    std::string serialNumber;
    std::string uniqueId;
    std::string machineTypeModel;
    std::string fileName;
    std::string version;
};

// The record at the start of an answer; bytes past the answer read as 0.
// nullopt when its 69 bytes are all 0: an SP that has no record answers so.
std::optional<FirmwareVpdRecord> readFirmwareVpdRecord(std::span<const std::uint8_t> answer);

}  // namespace spfirmwarevpd
