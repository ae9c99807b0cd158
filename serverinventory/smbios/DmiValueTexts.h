#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace serverinventory {

// The texts dmidecode prints for SMBIOS values that are not strings, so
// that every property equals dmidecode's line for its field.

// The system UUID (16 bytes): "Not Present" when all FFh, "Not Settable"
// when all 0; in lower-case hex, from SMBIOS 2.6 on (and where the version
// is unknown) with the first three fields little-endian, before it as stored.
std::string uuidText(std::span<const std::uint8_t, 16> bytes, std::uint32_t version);

// Chassis type (type 3 byte 05h, the lock bit aside).
std::string chassisTypeText(std::uint8_t code);
// Memory device type (type 17 byte 12h).
std::string memoryTypeText(std::uint8_t code);

// A size in bytes as dmidecode prints it: in the largest unit whose count
// is not zero, or the next smaller one where that holds a remainder too
// ("16 GB", "1536 MB"). `shift` names the unit of 1: 0 bytes, 1 kB, 2 MB.
std::string memorySizeText(std::uint64_t size, int shift);

// "N MHz", or "Unknown" for 0 (processor speeds).
std::string frequencyText(std::uint16_t mhz);
// "N MT/s", or "Unknown" (memory speeds; FFFFh defers to the extended dword).
std::string memorySpeedText(std::uint16_t speed, std::uint32_t extended);
// "N W", or "Unknown" for 8000h (power supply capacity).
std::string powerText(std::uint16_t watts);

}  // namespace serverinventory
