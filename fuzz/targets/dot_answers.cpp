// Dot-command answers through the simulated SP: the firmware records read by
// the layout table (readSPFirmwareVpd, getSPFirmwareVpd) and the component
// VPD (getComponentVpd). The input gives the node count, then per command an
// answer part, the length the SP reports and how often the send fails, then
// each node's component counts. Every node answers alike.
#include <algorithm>
#include <array>

#include "FuzzHost.h"
#include "FuzzInput.h"
#include "VpdShapes.h"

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
// Instances past this number get no answer; counts may name up to 2^31.
constexpr int kAnsweredInstances = 8;

DotEntry entry(Path path, const std::vector<std::uint8_t>& answer, int length, std::uint8_t fail) {
    DotEntry e;
    e.path = std::move(path);
    e.answer = answer;
    e.length = length;
    e.failFirst = fail % 3 == 1 ? 1 : 0;
    e.failAlways = fail % 3 == 2;
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    spfw::fuzz::FuzzInput input(data, size);
    const int nodes = 1 + input.byte() % 3;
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
        n.dot = dot;
        for (const torvin::spdriver::ComponentKey key :
             {torvin::spdriver::ComponentKey{4, 3, 5, 11}, torvin::spdriver::ComponentKey{4, 3, 5, 12},
              torvin::spdriver::ComponentKey{4, 3, 5, 14}}) {
            n.counts[key] = input.number();
        }
        sp.nodes.push_back(std::move(n));
    }
    spfw::fuzz::resetHost({}, std::move(sp));

    spfw::fuzz::Plugin plugin;
    auto& library = *NVeltroTorvin20::SPLibrary::GetSplibraryInstance(0);
    for (const auto& record : plugin->readSPFirmwareVpd(library)) {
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
            spfw::fuzz::expect(spfw::fuzz::propertyText(firmware, "Name").starts_with("Node "),
                               "an SP firmware instance lacks its node in the name");
        }
    }
    return 0;
}
