#include "live/HostName.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <array>
#include <string_view>

namespace torvin::cli {

std::string hostName() {
#if defined(_WIN32)
    std::array<char, MAX_COMPUTERNAME_LENGTH + 1> host{};
    DWORD size = host.size();
    if (!GetComputerNameA(host.data(), &size)) return {};
    return std::string(host.data(), size);
#else
    std::array<char, 256> host{};
    if (gethostname(host.data(), host.size() - 1) != 0) return {};
    // The kernel's placeholder for a machine that was given no name.
    if (std::string_view(host.data()) == "(none)") return {};
    return host.data();
#endif
}

}  // namespace torvin::cli
