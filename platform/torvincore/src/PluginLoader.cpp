#if defined(_WIN32)
#include <windows.h>
#include <system_error>
#else
#include <dlfcn.h>
#endif

#include <algorithm>

#include "torvincore/PluginHost.h"
#include "torvincore/RegularFile.h"

namespace torvin::core {

namespace {

// The handle is kept open for the life of the process: the plug-in object
// lives on after its library's load, and unloading would pull its code away.
void openForGood(const std::filesystem::path& library) {
#if defined(_WIN32)
    // The library's DllMain runs its load handler, which registers the plug-in.
    if (LoadLibraryW(library.c_str()) == nullptr) {
        const DWORD why = GetLastError();
        throw PluginLoadError(library.string() +
                              ": cannot be loaded: " + std::system_category().message(static_cast<int>(why)));
    }
#else
    // The library's constructor runs its load handler, which registers the
    // plug-in; RTLD_NOW makes a missing symbol fail here, not mid-query.
    if (dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL) == nullptr) {
        const char* why = dlerror();
        throw PluginLoadError(library.string() + ": cannot be loaded: " + (why ? why : "unknown error"));
    }
#endif
}

// A library loaded a second time registers nothing new: the loader hands
// back the one it has.
bool isLoaded(const std::filesystem::path& library) {
#if defined(_WIN32)
    return GetModuleHandleW(library.c_str()) != nullptr;
#else
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
#endif
}

}  // namespace

std::vector<NVeltroTorvin20::IPluginCallbacks*> loadPlugin(const std::filesystem::path& library) {
    // A name without a folder is looked up on the library path; a path is
    // opened only as a regular file, so that a FIFO cannot hang the load.
    if (library.has_parent_path()) {
        const RegularFile file(library);
        if (!file.isOpen()) throw PluginLoadError(library.string() + ": cannot be loaded: " + file.problem());
    }
    if (isLoaded(library)) {
        throw PluginLoadError(library.string() + ": this plug-in is loaded already; give each plug-in once");
    }
    const auto before = registeredPlugins();
    openForGood(library);
    std::vector<NVeltroTorvin20::IPluginCallbacks*> added;
    for (auto* p : registeredPlugins()) {
        if (std::find(before.begin(), before.end(), p) == before.end()) added.push_back(p);
    }
    if (added.empty()) throw PluginLoadError(library.string() + ": loaded, but registered no plug-in");
    return added;
}

}  // namespace torvin::core
