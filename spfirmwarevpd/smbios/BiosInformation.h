#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace spfirmwarevpd {

// What a BIOS Information structure (type 0) says about the system BIOS. A
// field the structure is too short to hold is absent. A string is read from
// the 100 bytes after the formatted area: one whose number is 0, lies past
// the string set or does not end inside those bytes reads as empty, and one
// longer than 99 characters is cut to them.
struct BiosInformation {
    std::optional<std::string> vendor;
    std::optional<std::string> version;
    std::optional<std::string> releaseDate;
    std::optional<std::uint16_t> startingSegment;
    std::optional<std::uint8_t> romSize;
    // SMBIOS 3.1: the ROM size when the byte says "16 MiB or more".
    std::optional<std::uint16_t> extendedRomSize;
};

// `structure` is a structure buffer as the walk hands it on; nullopt when it
// holds no structure header.
std::optional<BiosInformation> readBiosInformation(const std::uint8_t* structure);

}  // namespace spfirmwarevpd
