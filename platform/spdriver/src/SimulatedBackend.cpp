#include "SimulatedBackend.h"

#include <algorithm>
#include <climits>

#include "LatencySleep.h"

namespace torvin::spdriver {

namespace {

int clampToInt(std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, INT_MAX)); }

// Copies what fits into the caller's buffer; the rest of it stays as it was.
void copyInto(const std::vector<std::uint8_t>& bytes, std::span<std::uint8_t> buffer) {
    std::copy_n(bytes.begin(), std::min(bytes.size(), buffer.size()), buffer.begin());
}

// Room for the index of every node at once: a map node and a bucket per
// entry, at most, with what the allocator adds.
std::size_t indexBytes(const SimulatedServer& server) {
    constexpr std::size_t kPerEntry = 96;
    constexpr std::size_t kPerNode = 128;
    std::size_t bytes = 0;
    for (const SimulatedNode& node : server.nodes) bytes += kPerNode + kPerEntry * node.dot.size();
    return std::max<std::size_t>(bytes, kPerNode);
}

}  // namespace

SimulatedBackend::SimulatedBackend(SimulatedServer server)
    : server_(std::move(server)), indexMemory_(indexBytes(server_)) {
    entriesByPath_.reserve(server_.nodes.size());
    failures_.reserve(server_.nodes.size());
    for (const SimulatedNode& node : server_.nodes) {
        failures_.emplace_back(node.dot.size(), 0);
        NodeIndex& index = entriesByPath_.emplace_back(NodeIndex{{}, decltype(NodeIndex::byPath)(&indexMemory_)});
        index.byPath.reserve(node.dot.size());
        // Grouped by counting, not by sorting: each path's entries are
        // counted, the runs laid out one after another, then every entry
        // placed in its path's run in entry order.
        for (const DotEntry& entry : node.dot) ++index.byPath[entry.path].count;
        std::size_t next = 0;
        for (auto& [path, run] : index.byPath) {
            run.first = next;
            next += run.count;
            run.count = 0;
        }
        index.order.resize(node.dot.size());
        for (std::size_t at = 0; at < node.dot.size(); ++at) {
            PathEntries& run = index.byPath.find(node.dot[at].path)->second;
            index.order[run.first + run.count++] = at;
        }
    }
}

bool SimulatedBackend::hasLibrary() { return server_.kind != SpKind::absent; }
bool SimulatedBackend::isDotcommand() { return server_.kind == SpKind::dot; }
bool SimulatedBackend::checkSPComm() { return server_.reachable; }
bool SimulatedBackend::isOsric() { return server_.kind == SpKind::osric; }
bool SimulatedBackend::isPellStop() { return server_.pellStop; }
bool SimulatedBackend::isRooklibrary() { return server_.rookLibrary; }
bool SimulatedBackend::IsBMCMachine() { return server_.bmc; }
bool SimulatedBackend::IsIPMIDriversPresent() { return server_.ipmiDrivers; }
bool SimulatedBackend::IsQBMCMachine() { return server_.qbmc; }
int SimulatedBackend::discoverSPs() { return clampToInt(server_.nodes.size()); }
int SimulatedBackend::GetNumberBMCNode() { return server_.bmcNodes; }

void SimulatedBackend::waitLatency() const {
    // Also refuses NaN, which a hand-built server could hold.
    if (!(server_.latencyMs > 0)) return;
    const double ms = std::min(server_.latencyMs, kMaxLatencyMs);
    sleepForLatency(std::chrono::nanoseconds(static_cast<std::int64_t>(ms * 1e6)));
}

bool SimulatedBackend::sendDotCommand(const NVeltroTorvin20::dotCmd& command, int node, std::span<std::uint8_t> answer,
                                      int& length) {
    waitLatency();
    if (node < 0 || static_cast<std::size_t>(node) >= server_.nodes.size()) return false;
    const std::vector<DotEntry>& entries = server_.nodes[static_cast<std::size_t>(node)].dot;
    const NodeIndex& index = entriesByPath_[static_cast<std::size_t>(node)];
    const auto samePath = index.byPath.find(command.path());
    if (samePath == index.byPath.end()) return false;
    for (const std::size_t i : std::span(index.order).subspan(samePath->second.first, samePath->second.count)) {
        const DotEntry& entry = entries[i];
        if (entry.data && !std::ranges::equal(*entry.data, command.data())) continue;
        // The first matching entry decides, failing or not.
        if (entry.failAlways) return false;
        int& failed = failures_[static_cast<std::size_t>(node)][i];
        if (failed < entry.failFirst) {
            ++failed;
            return false;
        }
        copyInto(entry.answer, answer);
        length = entry.length.value_or(clampToInt(entry.answer.size()));
        return true;
    }
    return false;
}

bool SimulatedBackend::buildDotCommandList(const DotCommandLists&) {
    // The lists are the caller's to hand back; nothing is written into them.
    countQueries_.clear();
    return server_.dotCommandList;
}

int SimulatedBackend::getComponentdotCmdList(std::span<const std::uint8_t> path, const DotCommandLists&) {
    // The query names no node. The plug-in asks once per component and node,
    // in node order, after building the list; so the n-th query for a
    // component since then is answered from node n.
    ComponentKey key{};
    std::copy_n(path.begin(), key.size(), key.begin());
    const std::size_t nodeIndex = countQueries_[key]++;
    if (nodeIndex >= server_.nodes.size()) return -1;
    const auto& counts = server_.nodes[nodeIndex].counts;
    const auto found = counts.find(key);
    return found == counts.end() ? -1 : found->second;
}

bool SimulatedBackend::sendIPMICommand(std::span<std::uint8_t> buffer, std::size_t requestLength, int& length, bool) {
    waitLatency();
    const std::span<const std::uint8_t> request = buffer.first(requestLength);
    for (const IpmiRule& rule : server_.ipmi) {
        if (rule.request.size() > request.size() ||
            !std::equal(rule.request.begin(), rule.request.end(), request.begin())) {
            continue;
        }
        if (!rule.ok) return false;
        copyInto(rule.response, buffer);
        length = std::min(rule.length.value_or(clampToInt(rule.response.size())), clampToInt(buffer.size()));
        return true;
    }
    return false;
}

bool SimulatedBackend::sendOsricCommand(const NVeltroTorvin20::OsricCmd&,
                                        std::span<std::uint8_t, NVeltroTorvin20::SPLibrary::kOsricAnswerSize> answer,
                                        int& length) {
    waitLatency();
    if (!server_.osric || !server_.osric->ok) return false;
    copyInto(server_.osric->bytes, answer);
    length = server_.osric->length;
    return true;
}

}  // namespace torvin::spdriver
