/*
 * Gathers the signs of IPMI that a machine shows, without opening a device or sending a command.
 * Device nodes, the sysfs class and the ACPI table are looked up under `options.root`, while the
 * SMBIOS structures come from `sourceTable()`, which is not handed that root.
 */
#include "IpmiPresence.h"

#include <algorithm>
#include <system_error>

#include "smbios/SmbiosSource.h"

namespace torvin::spdriver {

namespace {

// The names the kernel's IPMI device has under the various device managers.
constexpr const char* kDeviceNodes[] = {"dev/ipmi0", "dev/ipmi/0", "dev/ipmidev/0"};
constexpr std::uint8_t kIpmiDeviceInformation = 38;

bool pathExists(const std::filesystem::path& path) {
    // With the error code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

bool hasIpmiInterface(const std::filesystem::path& classDir) {
    std::error_code error;
    std::filesystem::directory_iterator entries(classDir, error);
    // A missing or unreadable class folder means no interface.
    if (error) return false;
    return std::any_of(begin(entries), end(entries), [](const std::filesystem::directory_entry& entry) {
        return entry.path().filename().string().starts_with("ipmi");
    });
}

bool smbiosNamesABmc() {
    const auto& structures = torvin::smbios::sourceTable().structures;
    return std::any_of(structures.begin(), structures.end(),
                       [](const torvin::smbios::StructureView& s) { return s.type() == kIpmiDeviceInformation; });
}

}  // namespace

IpmiPresence detectIpmi(const LiveBackendOptions& options) {
    IpmiPresence presence;
    for (const char* node : kDeviceNodes) {
        // The node names have no leading slash, since `/` with an absolute right side would drop
        // the root.
        if (pathExists(options.root / node)) {
            presence.device = options.root / node;
            break;
        }
    }
    presence.driversPresent = presence.device || hasIpmiInterface(options.root / "sys/class/ipmi");
    presence.bmcMachine = smbiosNamesABmc() || pathExists(options.root / "sys/firmware/acpi/tables/SPMI");
    return presence;
}

}  // namespace torvin::spdriver
