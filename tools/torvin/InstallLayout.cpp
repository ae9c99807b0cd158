/*
 * Derives the plug-in, schema and profile directories from where the running executable lies:
 * /opt/t/bin/torvin gives the prefix /opt/t.
 */
#include "InstallLayout.h"

#include <unistd.h>

#include <array>

namespace torvin::cli {

namespace {

std::filesystem::path executableDir() {
    std::array<char, 4096> path{};
    // readlink adds no terminator, so the returned length bounds the string; on failure the
    // current directory stands in.
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return std::filesystem::current_path();
    return std::filesystem::path(std::string(path.data(), static_cast<std::size_t>(n))).parent_path();
}

}  // namespace

InstallLayout findInstallLayout() {
    const std::filesystem::path prefix = executableDir().parent_path();
    return InstallLayout{prefix / "lib" / "torvin" / "plugins", prefix / "share" / "torvin" / "schema",
                         prefix / "share" / "torvin" / "profiles"};
}

}  // namespace torvin::cli
