#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "spdriver/Export.h"
#include "spdriver/Trace.h"

namespace torvin::spdriver {

// What GetSplibraryInstance and the kind queries report.
enum class SpKind {
    none,    // isDotcommand and isOsric false
    dot,     // isDotcommand true
    osric,   // isDotcommand false, isOsric true
    absent,  // GetSplibraryInstance(0) returns null
};

// One dot command a node answers. The first entry whose path equals the
// request's and whose data, when given, equals the request's decides: it fails
// or answers, later entries are not tried. An answer is copied into the
// caller's buffer as far as the caller's size allows, the rest of the buffer
// is left as it was, and the length reported is `length` even when it claims
// more than was copied. A failed send writes nothing.
struct DotEntry {
    std::vector<std::uint8_t> path;                 // matched on every element
    std::optional<std::vector<std::uint8_t>> data;  // absent: any request data
    std::vector<std::uint8_t> answer;
    std::optional<int> length;  // reported length; absent: answer.size()
    int failFirst = 0;          // the first N matching sends fail
    bool failAlways = false;
};

// The first four path elements of a component ("4.3.5.11").
using ComponentKey = std::array<std::uint8_t, 4>;

// getComponentdotCmdList names no node; the plug-in asks once per component
// and node, in node order, after building the dot-command list. So the n-th
// query for a component since buildDotCommandList (or since the server was
// configured) is answered from node n's counts; past the last node: -1.
struct SimulatedNode {
    std::vector<DotEntry> dot;
    std::map<ComponentKey, int> counts;  // a component not listed counts -1
};

// The answer of the Osric command; a server without one fails the command.
struct OsricAnswer {
    std::vector<std::uint8_t> bytes;  // from offset 0, the three leading bytes included
    int length = 0;                   // reported as is, even outside what the buffer holds
    bool ok = true;
};

// The first rule whose request is a prefix of the request bytes (the first
// *length bytes of the caller's buffer on entry) answers. The response is
// copied within the caller's size, the rest of the buffer keeps the request,
// and the length reported is `length` cut to the caller's size.
struct IpmiRule {
    std::vector<std::uint8_t> request;
    bool ok = true;
    std::vector<std::uint8_t> response;
    std::optional<int> length;  // absent: response.size()
};

// Longer latencies are cut to this; no SP takes a minute per command.
constexpr double kMaxLatencyMs = 60000;

// A service processor as a profile describes it.
struct SimulatedServer {
    SpKind kind = SpKind::none;
    bool reachable = true;
    bool pellStop = false;
    bool rookLibrary = false;
    bool bmc = false;
    bool ipmiDrivers = false;
    bool qbmc = false;
    int bmcNodes = 1;
    bool dotCommandList = true;
    double latencyMs = 0;  // added to every dot, Osric and IPMI command, 0 to kMaxLatencyMs
    std::vector<SimulatedNode> nodes;
    std::optional<OsricAnswer> osric;
    std::vector<IpmiRule> ipmi;
};

// Makes the library answer from `server` from now on. The trace and the
// per-entry failure counts start afresh. Before any call the library serves
// a default SimulatedServer (kind none, no nodes).
SPDRIVER_API void useSimulatedServer(SimulatedServer server);

// How the simulator waits out its latency; tests replace it so that they do
// not wait. An empty function restores the default, a sleep on the steady clock.
using LatencySleep = std::function<void(std::chrono::nanoseconds)>;
SPDRIVER_API void setLatencySleep(LatencySleep sleep);

}  // namespace torvin::spdriver
