// The SMBIOS library reading Windows' firmware table: the input is what
// GetSystemFirmwareTable('RSMB') gives (a header with the version and the
// table's length, then the table). Loading and walking stay inside the bytes
// and the caller's buffer and give exactly the structures the loader found.
#include "FuzzHost.h"
#include "SmbiosWalkCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const torvin::smbios::RawSmbiosData raw{{data, data + size}};
    std::string problem;
    const auto table = torvin::smbios::readAllStructures(raw, problem);
    const spfw::fuzz::InputHost inputHost(raw);
    spfw::fuzz::checkWalks(table, table.size());
    return 0;
}
