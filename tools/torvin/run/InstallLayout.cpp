#include "run/InstallLayout.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <array>
#include <string>

namespace torvin::cli {

#if defined(_WIN32)
std::filesystem::path executablePath() {
    // The answer is cut off (and the error set) when the buffer is too small;
    // paths can be longer than MAX_PATH, so the buffer grows until it fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return std::filesystem::current_path() / "torvin.exe";
        if (n < path.size()) return std::filesystem::path(path.substr(0, n));
        path.resize(path.size() * 2);
    }
}
#else
std::filesystem::path executablePath() {
    std::array<char, 4096> path{};
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return std::filesystem::current_path() / "torvin";
    return std::filesystem::path(std::string(path.data(), static_cast<std::size_t>(n)));
}
#endif

std::vector<ShippedPlugin> InstallLayout::shippedPlugins() const {
#if defined(_WIN32)
    const char* const suffix = ".pi.dll";
#else
    const char* const suffix = ".pi.so";
#endif
    return {{(pluginDir / (std::string("spfirmwarevpd") + suffix)).string(), "SPFirmwareVPD"},
            {(pluginDir / (std::string("serverinventory") + suffix)).string(), "ServerInventory"}};
}

std::vector<std::string> InstallLayout::defaultPlugins() const {
    std::vector<std::string> libraries;
    for (ShippedPlugin& plugin : shippedPlugins()) libraries.push_back(std::move(plugin.library));
    return libraries;
}

InstallLayout findInstallLayout() {
    const std::filesystem::path prefix = executablePath().parent_path().parent_path();
    return InstallLayout{prefix / "lib" / "torvin" / "plugins", prefix / "share" / "torvin" / "profiles"};
}

}  // namespace torvin::cli
