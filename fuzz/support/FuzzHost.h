#pragma once
// What the fuzz targets share: a host layer set afresh for every input, a
// plug-in object initialised afresh for every input, and broken expectations
// reported the way libFuzzer records a crash.
#include <concepts>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plugin/SPFirmwareVpd.h"
#include "smbios/SmbiosSource.h"
#include "spdriver/SimulatedServer.h"
#include "torvincore/HostConfig.h"
#include "torvincore/Schema.h"

namespace spfw::fuzz {

// The host layer for one input, as at the start of a run: the source tree's
// schema (read once), an empty log, then the given SMBIOS source, SP and host
// configuration. When it goes, the host is left empty again, so that what the
// input made the host keep is freed within the same input: libFuzzer runs an
// input a second time, and then a leak check, whenever it ends with more
// allocations than frees, which an SP or a log kept until the next input's
// set-up made nearly half of the dot_answers corpus do.
class InputHost {
public:
    explicit InputHost(torvin::smbios::Source smbios = {}, torvin::spdriver::SimulatedServer sp = {},
                       torvin::core::HostConfig host = {});
    ~InputHost();
    InputHost(const InputHost&) = delete;
    InputHost& operator=(const InputHost&) = delete;
};

// The source tree's schema, read into the host layer once per process; for
// targets that need no more of the host.
const torvin::core::Schema& sourceSchema();

// The plug-in object an input works on, as torvin makes it (constructed and
// initialised), which the target owns instead of the plug-in manager. One
// object serves the whole run: when an input is done it is initialised again,
// which drops what the input stored and returns it to its state right after
// the first Initialize. So every input starts as on a new object, frees what
// it made (see InputHost) and pays neither for making one nor for its layout
// table, which Initialize lays anew.
class Plugin {
public:
    Plugin();
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    spfirmwarevpd::SPFirmwareVpd* operator->() { return &plugin_; }
    spfirmwarevpd::NamespacePtr ns();
    // The instances stored for one of the plug-in's lists.
    const spfirmwarevpd::InstanceList& stored(int listIndex) const;

private:
    spfirmwarevpd::SPFirmwareVpd& plugin_;
};

// The properties of an instance in the order they were set; the names are the
// schema's, which the host keeps for the whole run.
std::vector<std::string_view> propertyNames(const spfirmwarevpd::InstancePtr& instance);
// The name of the property set last, empty when none is; no name is copied.
std::string_view lastPropertyName(const spfirmwarevpd::InstancePtr& instance);
std::string propertyText(const spfirmwarevpd::InstancePtr& instance, const std::string& name);

// Prints what broke and aborts, so that libFuzzer keeps the input.
[[noreturn]] void fail(const std::string& what);
// The message is a literal or a function that composes it, so that nothing
// is allocated for an expectation that holds: most run thousands of times an
// input.
inline void expect(bool holds, const char* what) {
    if (!holds) fail(what);
}
template <std::invocable Message>
void expect(bool holds, Message&& what) {
    if (!holds) fail(std::forward<Message>(what)());
}

}  // namespace spfw::fuzz
