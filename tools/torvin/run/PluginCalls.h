#pragma once
#include <string>
#include <vector>

#include "run/QueryAnswer.h"
#include "torvin/Plugin.h"

namespace torvin::cli {

struct LoadedPlugin {
    NVeltroTorvin20::IPluginCallbacks* callbacks;
    NVeltroTorvin20::IPluginBasicQueryCallbacks* query;
};

// Loads the plug-ins of these libraries and initialises each. Throws
// std::exception naming the library that failed; core::releasePlugins()
// releases what was loaded.
std::vector<LoadedPlugin> loadPlugins(const std::vector<std::string>& libraries);

// The classes to ask each plug-in for: a class goes to the plug-in that
// serves it; a class no loaded plug-in serves goes to the first, which
// rejects it. Neighbour classes go to none. No class asked for: every class
// each plug-in serves, in schema order.
std::vector<std::vector<std::string>> classesPerPlugin(const std::vector<LoadedPlugin>& plugins,
                                                       const std::vector<std::string>& requested);

// One BasicQuery of the plug-in for these classes, on the machine configured:
// each instance goes to `deliver` while the plug-in delivers it, and none is
// kept. Returns how the query ended.
std::optional<QueryError> queryPlugin(const LoadedPlugin& plugin, const std::vector<std::string>& classes,
                                      const InstanceHandler& deliver);
// The same, with the whole answer kept.
QueryAnswer queryPlugin(const LoadedPlugin& plugin, const std::vector<std::string>& classes);

}  // namespace torvin::cli
