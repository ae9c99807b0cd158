#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "EntryPoint.h"
#include "smbios/SmbiosSource.h"
#include "torvin/TTorvinStatusCode.h"

namespace torvin::smbios {

// Where one well-formed structure lies in the bytes of its LoadedTable.
struct StructureExtent {
    std::size_t offset = 0;
    std::size_t size = 0;
};
using TableEntry = std::variant<StructureExtent, ReadCode>;

// What setSource makes of a source, which smBiosLoad's walks and the host's
// views of the structures share. The structures are kept in one buffer.
struct LoadedTable {
    NVeltroTorvin20::ETorvinStatusCode code = NVeltroTorvin20::eTorvinSuccess;
    bool hasTable = false;  // code 0 without a table: the null handle
    TableVersion version;   // zero where the source gives none (a profile's structures)
    std::vector<std::uint8_t> bytes;
    std::vector<TableEntry> entries;
    // A fault in the source: why it could not be loaded, or, with a table,
    // where and why the walk stops after the entries. Empty when the source
    // is read in full, and for what the configuration itself asks for (no
    // table, a failing load, failing reads).
    std::string problem;

    std::span<const std::uint8_t> bytesOf(const StructureExtent& structure) const {
        return std::span<const std::uint8_t>(bytes).subspan(structure.offset, structure.size);
    }
};

LoadedTable loadTable(const Source& source);

}  // namespace torvin::smbios
