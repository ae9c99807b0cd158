/*
 * Sets up the process-wide host layer and one shared plug-in object for an input and puts both
 * back afterwards. InputHost and its destructor go through the same setHost, first with the
 * input's values, then with empty ones. Plugin lends out a static object, which its destructor
 * initialises again. Two InputHosts alive at once would overwrite each other's state, and two
 * Plugins would work on the same object.
 */
#include "FuzzHost.h"

#include <cstdio>
#include <cstdlib>

#include "torvincore/Log.h"
#include "torvincore/ObjectManager.h"
#include "torvincore/PluginHost.h"

namespace spfw::fuzz {

namespace {

void setHost(torvin::smbios::Source smbios, torvin::spdriver::SimulatedServer sp, torvin::core::HostConfig host) {
    // The log keeps every message; without this it would grow with every input.
    torvin::core::clearLog();
    torvin::smbios::setSource(std::move(smbios));
    torvin::spdriver::useSimulatedServer(std::move(sp));
    torvin::core::ObjectManager::instance().configure(std::move(host));
}

}  // namespace

const torvin::core::Schema& sourceSchema() {
    // The initialiser runs on the first call only, so the directory is read once; should it throw,
    // the next call tries again.
    static const bool schemaLoaded = [] {
        torvin::core::Schema schema;
        schema.addDirectory(SPFW_SCHEMA_DIR);
        torvin::core::ObjectManager::instance().setSchema(std::move(schema));
        return true;
    }();
    (void)schemaLoaded;
    return torvin::core::ObjectManager::instance().schema();
}

InputHost::InputHost(torvin::smbios::Source smbios, torvin::spdriver::SimulatedServer sp,
                     torvin::core::HostConfig host) {
    // Comes first so that the schema is set before this host is configured.
    sourceSchema();
    setHost(std::move(smbios), std::move(sp), std::move(host));
}

InputHost::~InputHost() { setHost({}, {}, {}); }

namespace {

spfirmwarevpd::SPFirmwareVpd& runPlugin() {
    static spfirmwarevpd::SPFirmwareVpd plugin;
    // Runs once, after the object above is made; later calls return that object as the last
    // ~Plugin left it.
    static const bool initialised = [] {
        torvin::core::unregisterPlugin(&plugin);
        plugin.Initialize();
        return true;
    }();
    (void)initialised;
    return plugin;
}

}  // namespace

Plugin::Plugin() : plugin_(runPlugin()) {}

Plugin::~Plugin() { plugin_.Initialize(); }

spfirmwarevpd::NamespacePtr Plugin::ns() { return torvin::core::ObjectManager::instance().rootNamespace(); }

const spfirmwarevpd::InstanceList& Plugin::stored(int listIndex) const {
    return plugin_.instanceLists.at(static_cast<std::size_t>(listIndex));
}

namespace {

const torvin::core::CimInstance& hostInstance(const spfirmwarevpd::InstancePtr& instance) {
    // A null pointer casts to null, so an empty instance ends in fail just as one of another type
    // does.
    const auto* kept = dynamic_cast<const torvin::core::CimInstance*>(instance.get());
    if (kept == nullptr) fail("a stored instance is not one the host made");
    return *kept;
}

}  // namespace

std::vector<std::string_view> propertyNames(const spfirmwarevpd::InstancePtr& instance) {
    const auto& properties = hostInstance(instance).properties();
    std::vector<std::string_view> names;
    names.reserve(properties.size());
    for (const auto& property : properties) names.emplace_back(property.name());
    return names;
}

std::string_view lastPropertyName(const spfirmwarevpd::InstancePtr& instance) {
    const auto& properties = hostInstance(instance).properties();
    return properties.empty() ? std::string_view() : std::string_view(properties.back().name());
}

std::string propertyText(const spfirmwarevpd::InstancePtr& instance, const std::string& name) {
    for (const auto& property : hostInstance(instance).properties()) {
        if (property.name() == name) return property.value.ToString();
    }
    // Reached when no name matched. As fail aborts, an empty text from this function means that
    // the property's own text is empty.
    fail(hostInstance(instance).className() + " has no property " + name);
}

void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz expectation broken: %s\n", what.c_str());
    std::abort();
}

}  // namespace spfw::fuzz
