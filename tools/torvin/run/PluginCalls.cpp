#include "run/PluginCalls.h"

#include "torvin/TTorvinException.h"
#include "torvincore/ObjectManager.h"
#include "torvincore/PluginHost.h"

namespace torvin::cli {

std::vector<LoadedPlugin> loadPlugins(const std::vector<std::string>& libraries) {
    std::vector<LoadedPlugin> plugins;
    for (const std::string& library : libraries) {
        for (NVeltroTorvin20::IPluginCallbacks* p : core::loadPlugin(library)) {
            auto* query = dynamic_cast<NVeltroTorvin20::IPluginBasicQueryCallbacks*>(p);
            if (query == nullptr)
                throw core::PluginLoadError(library + ": its plug-in " + p->GetName() + " answers no query");
            p->Initialize();
            plugins.push_back(LoadedPlugin{p, query});
        }
    }
    return plugins;
}

std::vector<std::vector<std::string>> classesPerPlugin(const std::vector<LoadedPlugin>& plugins,
                                                       const std::vector<std::string>& requested) {
    const core::Schema& schema = core::ObjectManager::instance().schema();
    std::vector<std::vector<std::string>> out(plugins.size());
    std::vector<std::string> names;
    for (const auto& p : plugins) names.push_back(p.callbacks->GetName());
    if (requested.empty()) {
        for (const auto& c : schema.classes()) {
            for (std::size_t i = 0; i < plugins.size(); ++i) {
                if (c.provider == names[i]) out[i].push_back(c.name);
            }
        }
        return out;
    }
    for (const std::string& name : requested) {
        std::size_t target = 0;
        const core::ClassDecl* decl = schema.find(name);
        if (decl != nullptr && decl->provider.empty()) continue;
        for (std::size_t i = 0; decl != nullptr && i < plugins.size(); ++i) {
            if (decl->provider == names[i]) target = i;
        }
        out[target].push_back(name);
    }
    return out;
}

namespace {

// Ends the query under way however BasicQuery returns, so that no handler
// outlives the instance it writes into.
struct QueryScope {
    explicit QueryScope(core::DeliveryHandler handler) { core::ObjectManager::instance().beginQuery(std::move(handler)); }
    ~QueryScope() { core::ObjectManager::instance().endQuery(); }
    QueryScope(const QueryScope&) = delete;
    QueryScope& operator=(const QueryScope&) = delete;
};

// The instance under the names of its properties, in `out`, whose room is
// kept from one instance to the next.
void copyInto(DeliveredInstance& out, const core::CimInstance& instance) {
    out.className.assign(instance.className());
    std::size_t count = 0;
    instance.forEachProperty([&](const core::PropertyDecl& declaration, NVeltroTorvin20::TCIMValue&& value) {
        if (count == out.properties.size()) out.properties.emplace_back();
        out.properties[count].first.assign(declaration.name);
        out.properties[count].second = std::move(value);
        ++count;
    });
    out.properties.resize(count);
}

}  // namespace

std::optional<QueryError> queryPlugin(const LoadedPlugin& plugin, const std::vector<std::string>& classes,
                                      const InstanceHandler& deliver) {
    core::ObjectManager& om = core::ObjectManager::instance();
    std::vector<boost::shared_ptr<NVeltroTorvin20::ICIMClass>> request;
    for (const std::string& name : classes) request.push_back(om.requestClass(name));
    DeliveredInstance delivered;
    const QueryScope scope([&](const core::CimInstance& instance) {
        copyInto(delivered, instance);
        deliver(delivered);
    });
    try {
        plugin.query->BasicQuery(om.rootNamespace(), request);
    } catch (const NVeltroTorvin20::TTorvinException& e) {
        std::string text = e.what();
        if (!e.detail().empty()) text += ": " + e.detail();
        return QueryError{e.GetStatus().GetNumericCode(), text};
    } catch (const std::exception& e) {
        return QueryError{std::nullopt, e.what()};
    }
    return std::nullopt;
}

QueryAnswer queryPlugin(const LoadedPlugin& plugin, const std::vector<std::string>& classes) {
    QueryAnswer run;
    run.classes = classes;
    run.error = queryPlugin(plugin, classes, [&run](const DeliveredInstance& instance) { run.instances.push_back(instance); });
    return run;
}

}  // namespace torvin::cli
