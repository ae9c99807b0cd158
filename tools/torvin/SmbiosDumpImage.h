#pragma once
#include <cstdint>
#include <vector>

#include "smbios/SmbiosSource.h"

namespace torvin::cli {

struct SmbiosVersion {
    std::uint8_t major = 3;
    std::uint8_t minor = 0;
    std::uint8_t docrev = 0;
};

// The version the source's entry point states (sysfs smbios_entry_point, or
// the start of a dump file); 3.0.0 when it states none that can be read.
SmbiosVersion smbiosVersionOf(const torvin::smbios::Source& source);

// A file in the layout `dmidecode --dump-bin` writes: a 64-bit `_SM3_` entry
// point at offset 0 with the source's version, a correct checksum and the
// table's offset, 32, as its address; zeros to 32; then the structures in table
// order, ended by one end-of-table structure (type 127: the table's first, or
// a new one), so that a table whose end marker came before other structures
// keeps them all.
std::vector<std::uint8_t> dumpBinImage(const std::vector<torvin::smbios::RawStructure>& structures,
                                       const SmbiosVersion& version);

}  // namespace torvin::cli
