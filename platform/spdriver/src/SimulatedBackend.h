#pragma once
#include <algorithm>
#include <map>
#include <memory_resource>
#include <span>
#include <unordered_map>
#include <vector>

#include <boost/container_hash/hash.hpp>

#include "Backend.h"
#include "spdriver/SimulatedServer.h"

namespace torvin::spdriver {

// Answers from a SimulatedServer, as the profile format describes it.
class SimulatedBackend final : public Backend {
public:
    explicit SimulatedBackend(SimulatedServer server);
    // The index views the server's own paths: a copy would view another's.
    SimulatedBackend(const SimulatedBackend&) = delete;
    SimulatedBackend& operator=(const SimulatedBackend&) = delete;

    bool hasLibrary() override;
    bool isDotcommand() override;
    bool checkSPComm() override;
    bool isOsric() override;
    bool isPellStop() override;
    bool isRooklibrary() override;
    bool IsBMCMachine() override;
    bool IsIPMIDriversPresent() override;
    bool IsQBMCMachine() override;
    int discoverSPs() override;
    int GetNumberBMCNode() override;
    bool sendDotCommand(const NVeltroTorvin20::dotCmd& command, int node, std::span<std::uint8_t> answer,
                        int& length) override;
    bool buildDotCommandList(const DotCommandLists& lists) override;
    int getComponentdotCmdList(std::span<const std::uint8_t> path, const DotCommandLists& lists) override;
    bool sendIPMICommand(std::span<std::uint8_t> buffer, std::size_t requestLength, int& length, bool flag) override;
    bool sendOsricCommand(const NVeltroTorvin20::OsricCmd& command,
                          std::span<std::uint8_t, NVeltroTorvin20::SPLibrary::kOsricAnswerSize> answer,
                          int& length) override;

private:
    // Paths are a few bytes: one hash and one comparison find a send's
    // entries, where an ordered map compared the path at every level.
    struct PathHash {
        std::size_t operator()(std::span<const std::uint8_t> path) const {
            return boost::hash_range(path.begin(), path.end());
        }
    };
    struct SamePath {
        bool operator()(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) const {
            return std::ranges::equal(a, b);
        }
    };
    void waitLatency() const;

    SimulatedServer server_;
    // Where one path's entries lie in a node's entry order.
    struct PathEntries {
        std::size_t first = 0;
        std::size_t count = 0;
    };
    // Per node: its DOT entries' indexes grouped by path, one path's entries
    // in entry order, and where each path's run begins. A send looks only at
    // the entries of its own path, so that a node with many components
    // answers each in the same time. The keys are views of the entries' own
    // paths, so that setting a server up (a fuzz target does it for every
    // input) copies no path.
    struct NodeIndex {
        std::vector<std::size_t> order;
        std::pmr::unordered_map<std::span<const std::uint8_t>, PathEntries, PathHash, SamePath> byPath;
    };
    // The maps' nodes and buckets, for all nodes in one allocation or a few:
    // a fuzz target sets a server up for every input.
    std::pmr::monotonic_buffer_resource indexMemory_;
    std::vector<NodeIndex> entriesByPath_;
    // Failed sends so far, per node and DOT entry.
    std::vector<std::vector<int>> failures_;
    // Count queries so far per component since the list was last built.
    std::map<ComponentKey, std::size_t> countQueries_;
};

}  // namespace torvin::spdriver
