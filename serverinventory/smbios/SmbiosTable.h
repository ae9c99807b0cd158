#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "smbios/SmbiosStructure.h"

namespace serverinventory {

// The SMBIOS version a table announces, as dmidecode compares it:
// major << 16 | minor << 8 | docrev, after dmidecode's fix-ups of versions
// that firmware is known to misstate (2.31 and 2.33 are 2.3, 2.51 is 2.6).
// kUnknownVersion where the source names none (a profile's structures).
constexpr std::uint32_t kUnknownVersion = 0;
std::uint32_t comparableVersion(int major, int minor, int docrev);

// The table the host configured, read through the SMBIOS library: loaded
// once, each type walked the first time a reader asks for it. A table that
// cannot be loaded reads as empty: the host names that failure itself, once,
// for both plug-ins.
class SmbiosTable {
public:
    SmbiosTable();
    ~SmbiosTable();
    SmbiosTable(const SmbiosTable&) = delete;
    SmbiosTable& operator=(const SmbiosTable&) = delete;

    std::uint32_t version() const { return version_; }
    // The structures of one type, in table order. A structure the library
    // could not copy (a read that failed, which it logs) is left out.
    const std::vector<SmbiosStructure>& ofType(std::uint8_t type);

private:
    void* handle_ = nullptr;
    std::uint32_t version_ = kUnknownVersion;
    std::vector<std::uint8_t> buffer_;
    std::array<std::optional<std::vector<SmbiosStructure>>, 256> byType_;
};

}  // namespace serverinventory
