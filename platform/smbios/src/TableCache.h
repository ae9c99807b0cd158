#pragma once
#include <memory>

#include "TableLoader.h"

namespace torvin::smbios {

// loadTable, reading a file's table once per run: the first load of a dump
// or of the kernel's sysfs copy reads it, and later loads of the same source
// share what was read as long as its files are the same files, of the same
// size and modification time (a file written anew is read anew). The host
// program's look at the table, the IPMI presence check and the plug-in's
// walks are then one read.
std::shared_ptr<const LoadedTable> loadTableOnce(const Source& source);

// The next load reads its files again.
void forgetLoadedTables();

}  // namespace torvin::smbios
