#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "torvin/Export.h"
#include "torvin/Plugin.h"

namespace torvin::core {

// The plug-ins registered with the plug-in manager, in registration order.
TORVINCORE_API std::vector<NVeltroTorvin20::IPluginCallbacks*> registeredPlugins();
// Releases every registered plug-in and forgets it.
TORVINCORE_API void releasePlugins();
// Forgets a plug-in without releasing it: the caller owns it from now on.
TORVINCORE_API void unregisterPlugin(NVeltroTorvin20::IPluginCallbacks* plugin);
// Releases one plug-in; a null pointer does nothing.
TORVINCORE_API void releasePlugin(NVeltroTorvin20::IPluginCallbacks* plugin);

// Replaces the plug-in manager TRootObject hands out, so that a test can give
// plug-ins a manager of another kind. An empty handle restores the real one.
TORVINCORE_API void overridePluginManager(boost::shared_ptr<NVeltroTorvin20::ICIMNamespace> manager);

// Loads a plug-in library; its load handler registers its plug-in. Throws
// PluginLoadError when the library cannot be opened or registers nothing.
class TORVINCORE_API PluginLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
TORVINCORE_API std::vector<NVeltroTorvin20::IPluginCallbacks*> loadPlugin(const std::filesystem::path& library);

// The machine type TOSSpecific::GetMachineTypeFromID returns: a profile's
// machineType, or on a live machine what the host program derived from SMBIOS.
// Empty until set.
TORVINCORE_API void setMachineType(const std::string& machineType);
TORVINCORE_API void clearMachineType();

}  // namespace torvin::core
