#pragma once
#include <string>
#include <variant>
#include <vector>

#include "smbios/SmbiosSource.h"
#include "torvin/TTorvinStatusCode.h"

namespace torvin::smbios {

using TableEntry = std::variant<RawStructure, ReadCode>;

// What smBiosLoad makes of a source.
struct LoadedTable {
    NVeltroTorvin20::ETorvinStatusCode code = NVeltroTorvin20::eTorvinSuccess;
    bool hasTable = false;  // code 0 without a table: the null handle
    std::vector<TableEntry> entries;
    // A fault in the source: why it could not be loaded, or, with a table,
    // where and why the walk stops after the entries. Empty when the source
    // is read in full, and for what the configuration itself asks for (no
    // table, a failing load, failing reads).
    std::string problem;
};

LoadedTable loadTable(const Source& source);

}  // namespace torvin::smbios
