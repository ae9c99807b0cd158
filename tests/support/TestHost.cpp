#include "TestHost.h"

#include <gtest/gtest.h>

#include <sstream>

#include "profile/Profile.h"
#include "torvin/TTorvinException.h"
#include "torvincore/ObjectManager.h"
#include "torvincore/PluginHost.h"

namespace spfw::test {

const TCIMValue& Delivered::at(const std::string& name) const {
    for (const auto& [n, v] : properties) {
        if (n == name) return v;
    }
    ADD_FAILURE() << className << " has no property " << name;
    // Static, so that the returned reference stays valid after a miss; the test has been marked as
    // failed but carries on.
    static const TCIMValue none;
    return none;
}

bool Delivered::has(const std::string& name) const {
    for (const auto& p : properties) {
        if (p.first == name) return true;
    }
    return false;
}

std::vector<std::string> Delivered::names() const {
    std::vector<std::string> out;
    for (const auto& p : properties) out.push_back(p.first);
    return out;
}

void loadSourceSchema() {
    static bool loaded = false;
    if (loaded) return;
    torvin::core::Schema schema;
    schema.addDirectory(SPFW_SCHEMA_DIR);
    torvin::core::ObjectManager::instance().setSchema(std::move(schema));
    loaded = true;
}

TestHost::TestHost(const std::string& profileJson) {
    loadSourceSchema();
    torvin::core::clearLog();
    torvin::profile::applyProfile(torvin::profile::parseProfile(profileJson, "test profile", SPFW_TEST_DATA_DIR));
    // Cleared again so that messages from applying the profile are dropped, while those of the
    // plug-in's construction and Initialize are kept.
    torvin::core::clearLog();
    plugin_ = std::make_unique<spfirmwarevpd::SPFirmwareVpd>();
    // The constructor registered the object; the test host owns it instead.
    torvin::core::unregisterPlugin(plugin_.get());
    plugin_->Initialize();
}

TestHost::~TestHost() = default;

spfirmwarevpd::NamespacePtr TestHost::ns() { return torvin::core::ObjectManager::instance().rootNamespace(); }

std::vector<Delivered> TestHost::query(const std::vector<std::string>& classes) {
    auto& om = torvin::core::ObjectManager::instance();
    std::vector<boost::shared_ptr<NVeltroTorvin20::ICIMClass>> request;
    for (const auto& c : classes) request.push_back(om.requestClass(c));
    om.beginQuery();
    // Ends the query and replaces the kept instances. It must run on success and on failure alike,
    // or the query begun above would stay open.
    auto keep = [&] {
        last_.clear();
        for (const auto& i : om.endQuery().instances)
            last_.push_back(Delivered{i->className(), torvin::core::namedProperties(*i)});
    };
    try {
        plugin_->BasicQuery(om.rootNamespace(), request);
    } catch (...) {
        // Keeps what was delivered before the exception, so that a test can catch it and still
        // look at the partial result.
        keep();
        throw;
    }
    keep();
    return last_;
}

bool TestHost::logged(int severity, const std::string& text, const std::string& channel) const {
    for (const auto& e : log()) {
        if (e.severity == severity && e.text == text && (channel.empty() || e.channel == channel)) return true;
    }
    return false;
}

std::size_t TestHost::countLogged(const std::string& text) const {
    std::size_t n = 0;
    // The comparison binds tighter than ?:, so this adds 1 for an exact match and 0 otherwise.
    for (const auto& e : log()) n += e.text == text ? 1 : 0;
    return n;
}

std::string TestHost::logText() const {
    std::ostringstream out;
    for (const auto& e : log()) out << e.severity << '\t' << e.channel << '\t' << e.text << '\n';
    return out.str();
}

std::string dottedPath(const std::vector<std::uint8_t>& path) {
    std::string text;
    for (std::uint8_t element : path) {
        if (!text.empty()) text += '.';
        text += std::to_string(element);
    }
    return text;
}

}  // namespace spfw::test
