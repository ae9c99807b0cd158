#pragma once
#include <filesystem>

namespace torvin::cli {

// Where torvin finds what it ships with. The build tree and an install tree
// share one layout, relative to the folder of the torvin executable:
//   ../lib/torvin/plugins/   plug-in libraries
//   ../share/torvin/profiles sample profiles, default.json among them
struct InstallLayout {
    std::filesystem::path pluginDir;
    std::filesystem::path profileDir;

#if defined(_WIN32)
    std::filesystem::path defaultPlugin() const { return pluginDir / "spfirmwarevpd.pi.dll"; }
#else
    std::filesystem::path defaultPlugin() const { return pluginDir / "spfirmwarevpd.pi.so"; }
#endif
    std::filesystem::path defaultProfile() const { return profileDir / "default.json"; }
};

InstallLayout findInstallLayout();

// The torvin executable that is running.
std::filesystem::path executablePath();

}  // namespace torvin::cli
