#pragma once
#include <cstdint>
#include <vector>

#include "smbios/SmbiosSource.h"

namespace torvin::cli {

// The kinds of entry point: the 64-bit one of SMBIOS 3 (`_SM3_`), the 32-bit
// one of SMBIOS 2.1 to 2.8 and later (`_SM_`, with its `_DMI_` part), and the
// legacy DMI one (`_DMI_` alone).
enum class EntryPointKind { smbios3, smbios2, legacyDmi };

struct SmbiosVersion {
    std::uint8_t major = 3;
    std::uint8_t minor = 0;
    std::uint8_t docrev = 0;
    EntryPointKind entryPoint = EntryPointKind::smbios3;
};

// The version and kind of entry point the source states (sysfs
// smbios_entry_point, or the start of a dump file); a 3.0.0 `_SM3_` when it
// states none that can be read.
SmbiosVersion smbiosVersionOf(const torvin::smbios::Source& source);

// A file in the layout `dmidecode --dump-bin` writes: at offset 0 an entry
// point of the source's kind with its version, correct checksums and the
// table's offset, 32, as its address (a 32-bit one also with the table's
// length, its structure count and its largest structure; a table too long for
// it gets a `_SM3_` one); zeros to 32; then the structures in table order,
// ended by one end-of-table structure (type 127: the table's first, or a new
// one), so that a table whose end marker came before other structures keeps
// them all.
std::vector<std::uint8_t> dumpBinImage(const std::vector<torvin::smbios::RawStructure>& structures,
                                       const SmbiosVersion& version);

}  // namespace torvin::cli
