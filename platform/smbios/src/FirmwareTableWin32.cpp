#include <windows.h>

#include <system_error>

#include "FileBytes.h"

namespace torvin::smbios {

namespace {

// The provider signature 'RSMB' as GetSystemFirmwareTable takes it.
constexpr DWORD kRsmb = DWORD{'R'} << 24 | DWORD{'S'} << 16 | DWORD{'M'} << 8 | DWORD{'B'};

FileBytes failure(const char* step) {
    const DWORD error = GetLastError();
    FileBytes result;
    result.code = NVeltroTorvin20::eTorvinFailure;
    result.problem = std::string("GetSystemFirmwareTable('RSMB') ") + step + ": " +
                     std::system_category().message(static_cast<int>(error));
    return result;
}

}  // namespace

FileBytes readFirmwareTable() {
    const UINT size = GetSystemFirmwareTable(kRsmb, 0, nullptr, 0);
    if (size == 0) return failure("gives no size");
    FileBytes result;
    result.bytes.resize(size);
    // A second answer larger than the first means the table changed in
    // between; what the buffer holds is then not one table.
    const UINT got = GetSystemFirmwareTable(kRsmb, 0, result.bytes.data(), size);
    if (got == 0) return failure("fails");
    if (got > size) {
        result.code = NVeltroTorvin20::eTorvinFailure;
        result.problem = "GetSystemFirmwareTable('RSMB') grew from " + std::to_string(size) + " to " +
                         std::to_string(got) + " bytes between two calls";
        result.bytes.clear();
        return result;
    }
    result.bytes.resize(got);
    return result;
}

}  // namespace torvin::smbios
