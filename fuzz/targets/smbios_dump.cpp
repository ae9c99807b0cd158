// The SMBIOS library reading a dump file: the input is the whole file, entry
// point and table. Whatever it holds, the walks over it stay inside the file's
// bytes and the caller's buffer and give exactly the structures the loader
// found.
#include "FuzzHost.h"
#include "MemoryFile.h"
#include "SmbiosWalkCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const spfw::fuzz::MemoryFile file(data, size);
    const torvin::smbios::DumpFile dump{file.path()};
    // Setting the source reads the file, once for the walks and the table's view.
    const spfw::fuzz::InputHost inputHost(dump);
    const auto& table = torvin::smbios::sourceTable().structures;
    spfw::fuzz::checkWalks(table, table.size());
    return 0;
}
