/*
 * Keeps the process-wide list of registered plug-ins and hands out its manager through
 * TRootObject::GetPluginManager, unless another manager has been set in its place. The free
 * functions that list, unregister and release plug-ins work on the built-in manager even while an
 * override is set.
 */
#include <memory>
#include <vector>

#include "torvin/TRootObject.h"
#include "torvin/TTorvinException.h"
#include "torvincore/PluginHost.h"

namespace torvin::core {

using NVeltroTorvin20::CallContext;
using NVeltroTorvin20::IPluginCallbacks;
using NVeltroTorvin20::TPluginManagerProvider;

namespace {

// Keeps the plug-ins in registration order. It serves no classes itself.
class PluginManager final : public NVeltroTorvin20::TPluginManagerNamespace {
public:
    boost::shared_ptr<NVeltroTorvin20::ICIMClass> GetClass(const std::string& name, CallContext) override {
        throw NVeltroTorvin20::TTorvinException(NVeltroTorvin20::eTorvinNotFound,
                                                "the plug-in manager serves no class " + name);
    }

    // The manager owns the provider it returns. Holding it by unique_ptr keeps its address valid
    // while the vector grows, until forget removes it.
    TPluginManagerProvider* RegisterPlugin(IPluginCallbacks* plugin) override {
        if (plugin == nullptr) return nullptr;
        providers_.push_back(std::make_unique<TPluginManagerProvider>(plugin));
        return providers_.back().get();
    }

    std::vector<IPluginCallbacks*> plugins() const {
        std::vector<IPluginCallbacks*> out;
        for (const auto& p : providers_) out.push_back(p->GetPlugin());
        return out;
    }

    // Destroys the provider, so a pointer from RegisterPlugin must not be used afterwards; an
    // unknown plug-in changes nothing.
    void forget(IPluginCallbacks* plugin) {
        std::erase_if(providers_, [plugin](const auto& p) { return p->GetPlugin() == plugin; });
    }

private:
    std::vector<std::unique_ptr<TPluginManagerProvider>> providers_;
};

// Built on the first call, so it is ready even when a library registers its plug-in from a load
// handler.
boost::shared_ptr<PluginManager>& manager() {
    static boost::shared_ptr<PluginManager> m(new PluginManager);
    return m;
}

boost::shared_ptr<NVeltroTorvin20::ICIMNamespace>& overrideManager() {
    static boost::shared_ptr<NVeltroTorvin20::ICIMNamespace> m;
    return m;
}

}  // namespace

std::vector<IPluginCallbacks*> registeredPlugins() { return manager()->plugins(); }

void unregisterPlugin(IPluginCallbacks* plugin) { manager()->forget(plugin); }

void releasePlugin(IPluginCallbacks* plugin) {
    if (plugin == nullptr) return;
    // Taken off the list first, so that the list does not hold the pointer while Release runs.
    manager()->forget(plugin);
    plugin->Release();
}

void releasePlugins() {
    // plugins() returns a copy, which lets releasePlugin erase from the manager's own list during
    // the loop.
    for (IPluginCallbacks* p : manager()->plugins()) releasePlugin(p);
}

// An empty pointer brings the built-in manager back, as GetPluginManager tests for one.
void overridePluginManager(boost::shared_ptr<NVeltroTorvin20::ICIMNamespace> m) { overrideManager() = std::move(m); }

}  // namespace torvin::core

namespace NVeltroTorvin20 {

boost::shared_ptr<ICIMNamespace> TRootObject::GetPluginManager() {
    if (torvin::core::overrideManager()) return torvin::core::overrideManager();
    return torvin::core::manager();
}

const char* const TCIMSchemaHelper::kContextName = "__ProviderContext";
const char* const TCIMSchemaHelper::kPluginNSPName = "plugin.nsp";

}  // namespace NVeltroTorvin20
