#include <dlfcn.h>

#include <algorithm>

#include "torvincore/PluginHost.h"

namespace torvin::core {

std::vector<NVeltroTorvin20::IPluginCallbacks*> loadPlugin(const std::filesystem::path& library) {
    const auto before = registeredPlugins();
    // The library's constructor runs its load handler, which registers the
    // plug-in; RTLD_NOW makes a missing symbol fail here, not mid-query.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        throw PluginLoadError(library.string() + ": cannot be loaded: " + (why ? why : "unknown error"));
    }
    // The handle is kept open for the life of the process: the plug-in object
    // lives on after its library's load, and unloading would pull its code away.
    std::vector<NVeltroTorvin20::IPluginCallbacks*> added;
    for (auto* p : registeredPlugins()) {
        if (std::find(before.begin(), before.end(), p) == before.end()) added.push_back(p);
    }
    if (added.empty()) throw PluginLoadError(library.string() + ": loaded, but registered no plug-in");
    return added;
}

}  // namespace torvin::core
