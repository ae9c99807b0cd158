#pragma once
#include <string>

namespace spfw::bench {

// A dot-command server made up for the benchmarks: every node answers its
// firmware, BIOS and diagnostics records and the component VPD it carries.
struct ServerScale {
    int nodes = 1;
    int dimms = 0;           // per node
    int powerSupplies = 0;   // per node
    int dasdBackplanes = 0;  // per node
    // The power backplane, processor card and planar; a node without them
    // leaves their requests unanswered.
    bool singleComponents = false;
    double latencyMs = 0;
};

// `components` DIMMs per node, one power supply per 8 DIMMs, one DASD
// backplane per 16, and the single components whenever there is any DIMM.
ServerScale componentScale(int nodes, int components);

// The server as profile text (docs/profiles.md).
std::string profileJson(const ServerScale& scale);

// The SP commands (dot, Osric, IPMI) one collection run on that server cannot
// do without: one per firmware layout and node, one BIOS record per node,
// one per component instance. Requests for single components the node lacks
// go unanswered; the power backplane's is asked with both data sets.
struct CommandCount {
    long answered = 0;
    long unanswered = 0;
    long total() const { return answered + unanswered; }
};
CommandCount leastCommands(const ServerScale& scale);

// The instances a collection run stores on that server, over all classes.
long expectedInstances(const ServerScale& scale);
// Of those, the VeltroSG_Vpd instances.
long expectedVpdInstances(const ServerScale& scale);

}  // namespace spfw::bench
