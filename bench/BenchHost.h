#pragma once
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ServerScale.h"
#include "plugin/SPFirmwareVpd.h"
#include "profile/Profile.h"

namespace spfw::bench {

using ClassRequest = std::vector<boost::shared_ptr<NVeltroTorvin20::ICIMClass>>;

// The real host layer around a run of plug-in objects on one server: the
// profile is read once, and every reset() gives a new object on a server as
// it was before the first query (SP trace and failure counts afresh, log
// empty). Queries go straight to BasicQuery, as the host program runs them.
class BenchHost {
public:
    explicit BenchHost(const std::string& profileJson);
    ~BenchHost();
    BenchHost(const BenchHost&) = delete;
    BenchHost& operator=(const BenchHost&) = delete;

    void reset();
    ClassRequest request(const std::vector<std::string>& classes) const;
    // One BasicQuery on the current object; the number of instances delivered.
    std::size_t query(const ClassRequest& classes);

    spfirmwarevpd::SPFirmwareVpd& plugin() { return *plugin_; }
    long storedInstances() const;

private:
    torvin::profile::ServerProfile profile_;
    spfirmwarevpd::NamespacePtr ns_;
    std::unique_ptr<spfirmwarevpd::SPFirmwareVpd> plugin_;
};

// The SP commands in the trace since the server was last reset.
CommandCount sentCommands();

// Says on standard error that the plug-in did something other than what the
// benchmark's server asks of it, and makes the run exit non-zero. The figures
// are still reported (a skipped run would leave the complexity fit without
// data).
void reportFault(const std::string& what);
bool faultSeen();

// Reports a fault when the last collection run sent other SP commands than
// the server needs, or stored other instances than it should.
void checkCollection(const BenchHost& host, const ServerScale& scale);

}  // namespace spfw::bench
