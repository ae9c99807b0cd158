#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace torvin::cli {

// What a capture holds, as its summary line counts it. A count the capture
// has no part for (no BMC FRU class on the host, no IPMI answers, no files
// of the machine) is left out of the line.
struct CaptureCounts {
    std::size_t structures = 0;
    std::size_t usbDevices = 0;
    std::size_t tapeDrives = 0;
    std::optional<std::size_t> fruDevices;
    std::optional<std::size_t> ipmiAnswers;
    std::optional<std::size_t> machineFiles;
    bool sanitized = false;
};

// "server.json: 84 SMBIOS structures in server.smbios.bin, 1 USB device, ...",
// with its newline.
std::string captureSummary(const std::string& profile, const std::string& dump, const CaptureCounts& counts);

}  // namespace torvin::cli
