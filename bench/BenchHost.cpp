/*
 * Puts one plug-in object at a time on a simulated server, runs queries on it and compares what it
 * sent and stored with the figures computed from a ServerScale. The constructor loads and applies
 * the profile once; reset() then builds each fresh object, and query() drives it through the
 * object manager. Sent commands are read back from the driver's shared trace and stored instances
 * from the plug-in's own lists, so checkCollection() has to run before the next reset(). A
 * mismatch sets a process-wide flag that decides the exit code.
 */
#include "BenchHost.h"

#include <iostream>
#include <string_view>

#include "TestHost.h"
#include "spdriver/SimulatedServer.h"
#include "spdriver/Trace.h"
#include "torvincore/Log.h"
#include "torvincore/ObjectManager.h"
#include "torvincore/PluginHost.h"

namespace spfw::bench {

namespace {
// Set by reportFault() and cleared nowhere, so a fault in one benchmark still fails the run after
// later ones succeed.
bool faults = false;

// The schema goes first: the profile's neighbour classes are checked against it.
torvin::profile::ServerProfile readProfile(const std::string& json) {
    spfw::test::loadSourceSchema();
    return torvin::profile::parseProfile(json, "benchmark profile", SPFW_TEST_DATA_DIR);
}

bool isSpCommand(std::string_view call) {
    return call == "sendDotCommand" || call == "sendOsricCommand" || call == "sendIPMICommand";
}
}  // namespace

BenchHost::BenchHost(const std::string& profileJson) : profile_(readProfile(profileJson)) {
    torvin::profile::applyProfile(profile_);
    ns_ = torvin::core::ObjectManager::instance().rootNamespace();
    reset();
}

BenchHost::~BenchHost() = default;

void BenchHost::reset() {
    // The old object goes first, while its server is still in place. Without this line it would
    // live on until the assignment below, next to its successor.
    plugin_.reset();
    torvin::spdriver::useSimulatedServer(profile_.sp);
    torvin::core::clearLog();
    plugin_ = std::make_unique<spfirmwarevpd::SPFirmwareVpd>();
    // The constructor registered the object; the benchmark owns it instead.
    torvin::core::unregisterPlugin(plugin_.get());
    // Done here rather than in query(), so benchmarks that pause the clock around reset() leave
    // construction and initialization out of their figures.
    plugin_->Initialize();
}

ClassRequest BenchHost::request(const std::vector<std::string>& classes) const {
    ClassRequest out;
    for (const std::string& name : classes) out.push_back(torvin::core::ObjectManager::instance().requestClass(name));
    return out;
}

std::size_t BenchHost::query(const ClassRequest& classes) {
    auto& om = torvin::core::ObjectManager::instance();
    om.beginQuery();
    plugin_->BasicQuery(ns_, classes);
    return om.endQuery().instances.size();
}

// Counts what the plug-in holds, not what a query delivered, so it also works after a query that
// asked for no class.
long BenchHost::storedInstances() const {
    long n = 0;
    for (const auto& list : plugin_->instanceLists) n += static_cast<long>(list.size());
    return n;
}

CommandCount sentCommands() {
    CommandCount count;
    for (const auto& call : torvin::spdriver::trace()) {
        if (!isSpCommand(call.call)) continue;
        // The conditional picks the field itself, not a copy, so the increment lands in count.
        ++(call.result ? count.answered : count.unanswered);
    }
    return count;
}

void reportFault(const std::string& what) {
    faults = true;
    std::cerr << "spfw_bench: " << what << '\n';
}

bool faultSeen() { return faults; }

void checkCollection(const BenchHost& host, const ServerScale& scale) {
    const std::string server = std::to_string(scale.nodes) + " nodes with " + std::to_string(scale.dimms) + " DIMMs: ";
    const CommandCount sent = sentCommands();
    const CommandCount least = leastCommands(scale);
    // Both figures must match exactly, and separately: one answer too few is not made up for by
    // one more unanswered request. For 2 nodes with 8 DIMMs from componentScale(), that is 34
    // answered and 0 unanswered.
    if (sent.answered != least.answered || sent.unanswered != least.unanswered) {
        reportFault(server + "SP commands: sent " + std::to_string(sent.answered) + " answered and " +
                    std::to_string(sent.unanswered) + " unanswered, the server needs " +
                    std::to_string(least.answered) + " and " + std::to_string(least.unanswered));
    }
    if (host.storedInstances() != expectedInstances(scale)) {
        reportFault(server + "stored " + std::to_string(host.storedInstances()) + " instances, expected " +
                    std::to_string(expectedInstances(scale)));
    }
}

}  // namespace spfw::bench
