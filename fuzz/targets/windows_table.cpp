// The SMBIOS library reading Windows' firmware table: the input is what
// GetSystemFirmwareTable('RSMB') gives (a header with the version and the
// table's length, then the table). Loading and walking stay inside the bytes
// and the caller's buffer and give exactly the structures the loader found.
#include "FuzzHost.h"
#include "SmbiosWalkCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const spfw::fuzz::InputHost inputHost(torvin::smbios::RawSmbiosData{{data, data + size}});
    const auto& table = torvin::smbios::sourceTable().structures;
    spfw::fuzz::checkWalks(table, table.size());
    return 0;
}
