#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace torvin::smbios {

// The SMBIOS version of a table; all zero when the source gives none.
struct TableVersion {
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::uint8_t docrev = 0;
};

// What a walk needs from an SMBIOS entry point.
struct EntryPoint {
    // 64-bit `_SM3_`: no structure count; the table ends at type 127 or at
    // tableLength, which is then only a maximum.
    bool is64Bit = false;
    std::uint64_t tableAddress = 0;
    std::uint32_t tableLength = 0;
    // 32-bit entry points: the number of structures, 0 when not given.
    std::uint16_t structureCount = 0;
    // The SMBIOS version the entry point announces, as the bytes give it
    // (docrev only in `_SM3_`; a legacy `_DMI_` gives its BCD revision).
    TableVersion version;
};

// Reads the `_SM3_`, `_SM_` or legacy `_DMI_` entry point at the start of
// bytes. A wrong anchor, length byte or checksum gives nullopt and says why in
// problem: an entry point that fails its checksum cannot be trusted to say
// where the table is or how long it is.
std::optional<EntryPoint> parseEntryPoint(std::span<const std::uint8_t> bytes, std::string& problem);

}  // namespace torvin::smbios
