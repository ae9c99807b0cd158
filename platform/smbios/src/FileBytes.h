#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "torvin/TTorvinStatusCode.h"

namespace torvin::smbios {

struct FileBytes {
    // eTorvinSourceMissing, eTorvinAccessDenied or eTorvinFailure when the
    // file cannot be read; problem then names the file and the cause.
    NVeltroTorvin20::ETorvinStatusCode code = NVeltroTorvin20::eTorvinSuccess;
    std::string problem;
    std::vector<std::uint8_t> bytes;  // fewer than asked for where the file ends
};

// Reads at most maxBytes of file, from offset on.
FileBytes readFileBytes(const std::filesystem::path& file, std::uint64_t offset, std::size_t maxBytes);

#if defined(_WIN32)
// This machine's 'RSMB' firmware table, as GetSystemFirmwareTable gives it.
FileBytes readFirmwareTable();
#endif

}  // namespace torvin::smbios
