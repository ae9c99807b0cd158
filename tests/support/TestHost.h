#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plugin/SPFirmwareVpd.h"
#include "torvincore/Log.h"

namespace spfw::test {

using NVeltroTorvin20::TCIMValue;

// One instance as the host received it.
struct Delivered {
    std::string className;
    std::vector<std::pair<std::string, TCIMValue>> properties;

    // The property's value; fails the test when it is not set.
    const TCIMValue& at(const std::string& name) const;
    bool has(const std::string& name) const;
    std::string text(const std::string& name) const { return at(name).ToString(); }
    std::vector<std::string> names() const;
};

// The real host layer around one plug-in object: the schema of the source
// tree, a profile given as JSON text applied to the object manager, the SMBIOS
// library and the SP simulator, and an SPFirmwareVpd made and initialised
// without the load handler.
class TestHost {
public:
    // Relative file names in the profile are read against tests/data.
    explicit TestHost(const std::string& profileJson);
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    spfirmwarevpd::SPFirmwareVpd& plugin() { return *plugin_; }

    // Runs BasicQuery for the classes; a TTorvinException is rethrown after
    // the delivered instances have been kept (see lastDelivered()).
    std::vector<Delivered> query(const std::vector<std::string>& classes);
    const std::vector<Delivered>& lastDelivered() const { return last_; }

    const std::vector<torvin::core::LogEntry>& log() const { return torvin::core::logEntries(); }
    // Whether a message with exactly this text and severity (any channel, or
    // the one given) was logged.
    bool logged(int severity, const std::string& text, const std::string& channel = "") const;
    std::size_t countLogged(const std::string& text) const;
    // The texts logged, in order, for diagnostics in failure messages.
    std::string logText() const;

    // The namespace the host hands to queries, for calling collectors directly.
    spfirmwarevpd::NamespacePtr ns();

private:
    std::unique_ptr<spfirmwarevpd::SPFirmwareVpd> plugin_;
    std::vector<Delivered> last_;
};

// A dot-command path of the SP simulator's trace as text: "4.3.5.11.2".
std::string dottedPath(const std::vector<std::uint8_t>& path);

// Loads the schema of the source tree into the object manager (once).
void loadSourceSchema();

}  // namespace spfw::test
