#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace serverinventory::linux_machine {

// One entry of the UEFI System Resource Table, as sys/firmware/efi/esrt/
// entries/entry<n>/ shows it.
struct EsrtEntry {
    std::string entry;        // entry0
    std::string firmwareClass;  // the class GUID, lower case
    std::uint32_t firmwareType = 0;  // 0 unknown, 1 system firmware, 2 device firmware, 3 UEFI driver
    std::uint32_t version = 0;
    std::optional<std::uint32_t> lowestSupportedVersion;
};

// The entries in number order. One whose class is no GUID or whose version
// is no 32-bit number is left out, as is one that cannot be read (the host
// tells of that; the entries are readable by root only).
std::vector<EsrtEntry> readEsrtEntries();

// A decimal or 0x-prefixed hexadecimal 32-bit number, the whole text.
std::optional<std::uint32_t> unsignedNumber(std::string_view text);

// A GUID in its 36-character text form, in lower case; nullopt otherwise.
std::optional<std::string> guidText(std::string_view text);

}  // namespace serverinventory::linux_machine
