#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace torvin::smbios {

// What Windows gives for the 'RSMB' firmware table: an 8-byte header (the
// calling-method flag, major and minor version, DMI revision, the table length
// as a little-endian 32-bit number), then the structure table.
struct RawSmbiosTable {
    std::uint8_t majorVersion = 0;
    std::uint8_t minorVersion = 0;
    std::span<const std::uint8_t> table;
};

// The table the header announces. Bytes after the announced length are not
// part of it. nullopt, and problem says why, when the data is shorter than the
// header or than the announced table.
std::optional<RawSmbiosTable> parseRawSmbiosData(std::span<const std::uint8_t> data, std::string& problem);

}  // namespace torvin::smbios
