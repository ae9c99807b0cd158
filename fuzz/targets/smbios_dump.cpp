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
    // The host first, so that the library reads the file once: the walks'
    // loads find the table readAllStructures left in its cache.
    const spfw::fuzz::InputHost inputHost(dump);
    std::string problem;
    const auto table = torvin::smbios::readAllStructures(dump, problem);
    spfw::fuzz::checkWalks(table, table.size());
    return 0;
}
