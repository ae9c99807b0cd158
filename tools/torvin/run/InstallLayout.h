#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace torvin::cli {

// A plug-in torvin ships: its library and the name it registers, which the
// schema's Provider qualifiers give the classes it serves.
struct ShippedPlugin {
    std::string library;
    std::string provider;
};

// Where torvin finds what it ships with. The build tree and an install tree
// share one layout, relative to the folder of the torvin executable:
//   ../lib/torvin/plugins/   plug-in libraries
//   ../share/torvin/profiles sample profiles, default.json among them
struct InstallLayout {
    std::filesystem::path pluginDir;
    std::filesystem::path profileDir;

    // The plug-ins torvin loads when none is named, in the order they answer.
    std::vector<ShippedPlugin> shippedPlugins() const;
    // Their libraries.
    std::vector<std::string> defaultPlugins() const;
    std::filesystem::path defaultProfile() const { return profileDir / "default.json"; }
};

InstallLayout findInstallLayout();

// The torvin executable that is running.
std::filesystem::path executablePath();

}  // namespace torvin::cli
