// Dot-command answers through the simulated SP: the firmware records read by
// the layout table (readSPFirmwareVpd, getSPFirmwareVpd) and the component
// VPD (getComponentVpd). The input's first byte gives the node count and how
// the neighbour's computer systems, which name the SP, are served; then come
// per command an answer part, the length the SP reports and how often the
// send fails, each node's component counts, and the neighbour's instances.
// Every node answers alike, so one node and two cover what the plug-in does
// per node and across nodes; a third only repeated the second's work (it took
// the rate from 2,560 to 1,740 inputs a second).
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "FuzzHost.h"
#include "FuzzInput.h"
#include "VpdShapes.h"
#include "torvincore/HostConfig.h"

namespace {

using torvin::spdriver::DotEntry;
using Path = std::vector<std::uint8_t>;

struct Command {
    Path path;      // the component's instances append their number
    bool numbered;  // answered for every instance number a count allows
};

const std::array<Command, 10> kCommands = {{
    {{4, 3, 5, 6, 1}, false},
    {{4, 3, 5, 6, 2}, false},
    {{4, 3, 5, 7}, false},
    {{4, 3, 5, 1, 1}, false},
    {{4, 3, 5, 11}, true},
    {{4, 3, 5, 12}, true},
    {{4, 3, 5, 13, 1}, false},
    {{4, 3, 5, 3, 1}, false},
    {{4, 3, 5, 14}, true},
    {{4, 3, 5, 2, 1}, false},
}};
// Instances past this number get no answer. Every instance of a component
// gets the same answer and the plug-in treats every number alike, so more
// answered instances only repeat the work of the first three (eight took
// the rate from 1,780 to 1,410 inputs a second).
constexpr int kAnsweredInstances = 3;

// A count past the answered instances only repeats the unanswered request up
// to instance 255 (which has its own test), at thousands of sends an input;
// folded below kAnsweredInstances + 2 the input stays cheap, and negative
// counts and counts past the answers still occur.
int componentCount(std::int32_t number) {
    constexpr int kFold = kAnsweredInstances + 2;
    return number > -kFold && number < kFold ? number : number % kFold;
}

DotEntry entry(Path path, const std::vector<std::uint8_t>& answer, int length, std::uint8_t fail) {
    DotEntry e;
    e.path = std::move(path);
    e.answer = answer;
    e.length = length;
    e.failFirst = fail % 3 == 1 ? 1 : 0;
    e.failAlways = fail % 3 == 2;
    return e;
}

// The neighbour's computer systems, which name the SP: up to two instances
// with the node and description the input gives, the class without
// instances, or no class. Then the host throws on GetClass, which took a
// third of an empty input's time, so only a third of the inputs take that
// way. Also the description the SP must be named by: the lowest node's, the
// first of equals.
std::pair<torvin::core::HostConfig, std::optional<std::string>> neighbours(std::uint8_t head,
                                                                           spfw::fuzz::FuzzInput& input) {
    torvin::core::HostConfig host;
    const int served = (head >> 1) % 3;
    if (served == 2) return {std::move(host), std::nullopt};
    auto& systems = host.classes["VeltroSG_Marrow_ComputerSystem"];
    std::map<int, std::string> descriptions;
    for (int i = 0; served == 0 && i < 2; ++i) {
        const std::uint8_t node = input.byte();
        const auto text = input.part();
        std::string description(text.begin(), text.end());
        descriptions.emplace(node, description);
        systems.push_back({{"SourceNode", NVeltroTorvin20::TCIMValue(node)},
                           {"Description", NVeltroTorvin20::TCIMValue(std::move(description))}});
    }
    if (descriptions.empty()) return {std::move(host), std::nullopt};
    return {std::move(host), descriptions.begin()->second};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    spfw::fuzz::FuzzInput input(data, size);
    const std::uint8_t head = input.byte();
    const int nodes = 1 + head % 2;
    std::vector<DotEntry> dot;
    for (const Command& command : kCommands) {
        const auto answer = input.part();
        const int length = input.number();
        const std::uint8_t fail = input.byte();
        if (!command.numbered) {
            dot.push_back(entry(command.path, answer, length, fail));
            continue;
        }
        for (int n = 1; n <= kAnsweredInstances; ++n) {
            Path path = command.path;
            path.push_back(static_cast<std::uint8_t>(n));
            dot.push_back(entry(std::move(path), answer, length, fail));
        }
    }
    torvin::spdriver::SimulatedServer sp;
    sp.kind = torvin::spdriver::SpKind::dot;
    for (int node = 0; node < nodes; ++node) {
        torvin::spdriver::SimulatedNode n;
        n.dot = node + 1 < nodes ? dot : std::move(dot);
        for (const torvin::spdriver::ComponentKey key :
             {torvin::spdriver::ComponentKey{4, 3, 5, 11}, torvin::spdriver::ComponentKey{4, 3, 5, 12},
              torvin::spdriver::ComponentKey{4, 3, 5, 14}}) {
            n.counts[key] = componentCount(input.number());
        }
        sp.nodes.push_back(std::move(n));
    }
    auto [host, spName] = neighbours(head, input);
    const spfw::fuzz::InputHost inputHost({}, std::move(sp), std::move(host));

    spfw::fuzz::Plugin plugin;
    auto& library = *NVeltroTorvin20::SPLibrary::GetSplibraryInstance(0);
    // Read once: getSPFirmwareVpd builds from the records kept here.
    plugin->spFirmwareRecords = plugin->readSPFirmwareVpd(library);
    for (const auto& record : plugin->spFirmwareRecords) {
        const int node = std::stoi(record.at("SourceNode"));
        spfw::fuzz::expect(node >= 1 && node <= nodes, "a record names a node the SP does not have");
    }
    plugin->getSPFirmwareVpd(library, plugin.ns());
    plugin->getComponentVpd(library, plugin.ns());

    for (const auto& vpd : plugin.stored(spfirmwarevpd::kVpd)) {
        const auto& shapes = spfw::fuzz::vpdShapes();
        spfw::fuzz::expect(std::find(shapes.begin(), shapes.end(), spfw::fuzz::propertyNames(vpd)) != shapes.end(),
                           "a VPD instance was stored with a property list no builder sets");
    }
    for (const int list : {spfirmwarevpd::kSPROMFirmwareVPDMain, spfirmwarevpd::kSPROMFirmwareVPDBootROM}) {
        for (const auto& firmware : plugin.stored(list)) {
            const std::string name = spfw::fuzz::propertyText(firmware, "Name");
            spfw::fuzz::expect(name.starts_with("Node "), "an SP firmware instance lacks its node in the name");
            spfw::fuzz::expect(!spName || name.find(*spName) != std::string::npos,
                               "an SP firmware instance is not named by the lowest node's computer system");
        }
    }
    return 0;
}
