// What the plug-in DLL does with each notification of the Windows loader,
// checked on the real loader (run under Wine by scripts/test-windows.sh):
//   - a process attach whose registration fails makes LoadLibraryW fail;
//   - a process attach registers exactly one plug-in;
//   - thread attach and detach (2, 3) and process detach (0) leave that one
//     plug-in registered and alive: it still holds its shares of the
//     instances it delivered.
// Usage: load_notifications_check PLUGIN.dll SCHEMA_DIR PROFILE
#include <windows.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "profile/Profile.h"
#include "torvin/Plugin.h"
#include "torvincore/ObjectManager.h"
#include "torvincore/PluginHost.h"

namespace {

namespace core = torvin::core;
using NVeltroTorvin20::IPluginCallbacks;

int failures = 0;

void expect(bool holds, const std::string& what) {
    std::cout << (holds ? "ok:   " : "FAIL: ") << what << '\n';
    if (!holds) ++failures;
}

// A namespace that is not a plug-in manager: registration cannot succeed.
class PlainNamespace : public NVeltroTorvin20::ICIMNamespace {
public:
    boost::shared_ptr<NVeltroTorvin20::ICIMClass> GetClass(const std::string&, NVeltroTorvin20::CallContext) override {
        return {};
    }
};

std::vector<boost::shared_ptr<core::CimInstance>> queryBiosElements(IPluginCallbacks* plugin) {
    core::ObjectManager& om = core::ObjectManager::instance();
    auto* query = dynamic_cast<NVeltroTorvin20::IPluginBasicQueryCallbacks*>(plugin);
    if (query == nullptr) return {};
    plugin->Initialize();
    om.beginQuery();
    query->BasicQuery(om.rootNamespace(), {om.requestClass("VeltroSG_SystemBIOSElement")});
    return om.endQuery().instances;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: load_notifications_check PLUGIN.dll SCHEMA_DIR PROFILE\n";
        return 2;
    }
    const std::filesystem::path library = argv[1];
    core::Schema schema;
    schema.addDirectory(argv[2]);
    core::ObjectManager::instance().setSchema(std::move(schema));
    torvin::profile::applyProfile(torvin::profile::loadProfile(argv[3]));

    core::overridePluginManager(boost::shared_ptr<NVeltroTorvin20::ICIMNamespace>(new PlainNamespace));
    const HMODULE refused = LoadLibraryW(library.c_str());
    core::overridePluginManager({});
    expect(refused == nullptr && GetModuleHandleW(library.c_str()) == nullptr,
           "an attach that cannot register fails the load and leaves the DLL unloaded");
    expect(core::registeredPlugins().empty(), "and registers nothing");

    const HMODULE module = LoadLibraryW(library.c_str());
    expect(module != nullptr, "process attach: LoadLibraryW succeeds");
    const auto registered = core::registeredPlugins();
    expect(registered.size() == 1 && registered[0]->GetName() == "SPFirmwareVPD",
           "process attach registers one plug-in, SPFirmwareVPD");
    if (module == nullptr || registered.size() != 1) return 1;

    const auto delivered = queryBiosElements(registered[0]);
    expect(!delivered.empty(), "the plug-in delivers BIOS elements of the profile");
    if (delivered.empty()) return 1;
    // The host's handle and the plug-in's stored one.
    const long shares = delivered[0].use_count();

    std::thread([] {}).join();
    expect(core::registeredPlugins() == registered, "thread attach and detach register nothing more");
    expect(delivered[0].use_count() == shares, "thread attach and detach leave the plug-in alive");

    FreeLibrary(module);
    expect(GetModuleHandleW(library.c_str()) == nullptr, "FreeLibrary unloads the DLL (process detach)");
    expect(core::registeredPlugins() == registered, "process detach unregisters nothing and registers nothing");
    expect(delivered[0].use_count() == shares, "process detach leaves the plug-in alive");

    // Its code is gone with the DLL; nothing may call it any more.
    core::unregisterPlugin(registered[0]);
    return failures == 0 ? 0 : 1;
}
