#include "DotInput.h"

#include <array>
#include <utility>
#include <vector>

#include "FuzzInput.h"

namespace spfw::fuzz {

namespace {

using torvin::spdriver::DotEntry;
using Path = std::vector<std::uint8_t>;

struct Command {
    Path path;         // the component's instances append their number
    bool numbered;     // answered for every instance number a count allows
    DotReader reader;  // the reader that sends it
};

const std::array<Command, 10> kCommands = {{
    {{4, 3, 5, 6, 1}, false, DotReader::firmware},
    {{4, 3, 5, 6, 2}, false, DotReader::firmware},
    {{4, 3, 5, 7}, false, DotReader::firmware},
    {{4, 3, 5, 1, 1}, false, DotReader::firmware},
    {{4, 3, 5, 11}, true, DotReader::components},
    {{4, 3, 5, 12}, true, DotReader::components},
    {{4, 3, 5, 13, 1}, false, DotReader::components},
    {{4, 3, 5, 3, 1}, false, DotReader::components},
    {{4, 3, 5, 14}, true, DotReader::components},
    {{4, 3, 5, 2, 1}, false, DotReader::components},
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

// The neighbour's computer systems, a third of the inputs each: up to two
// instances with the node and description the input gives, the class without
// instances, or no class (the host gives an empty handle).
void readNeighbours(std::uint8_t head, FuzzInput& input, DotInput& dot) {
    const int served = (head >> 1) % 3;
    if (served == 2) return;
    auto& systems = dot.host.classes["VeltroSG_Marrow_ComputerSystem"];
    int lowest = 0;
    for (int i = 0; served == 0 && i < 2; ++i) {
        const std::uint8_t node = input.byte();
        const auto text = input.part();
        std::string description(text.begin(), text.end());
        // The first of equal nodes names the SP.
        if (!dot.spName || node < lowest) {
            lowest = node;
            dot.spName = description;
        }
        systems.push_back({{"SourceNode", NVeltroTorvin20::TCIMValue(node)},
                           {"Description", NVeltroTorvin20::TCIMValue(std::move(description))}});
    }
}

}  // namespace

DotInput readDotInput(const std::uint8_t* data, std::size_t size, DotReader reader) {
    FuzzInput input(data, size);
    DotInput dot;
    const std::uint8_t head = input.byte();
    dot.nodes = 1 + head % 2;
    std::vector<DotEntry> entries;
    for (const Command& command : kCommands) {
        // Read whichever reader sends it, so that an input means the same
        // SP to both targets.
        const auto answer = input.part();
        const int length = input.number();
        const std::uint8_t fail = input.byte();
        if (command.reader != reader) continue;
        if (!command.numbered) {
            entries.push_back(entry(command.path, answer, length, fail));
            continue;
        }
        for (int n = 1; n <= kAnsweredInstances; ++n) {
            Path path = command.path;
            path.push_back(static_cast<std::uint8_t>(n));
            entries.push_back(entry(std::move(path), answer, length, fail));
        }
    }
    dot.sp.kind = torvin::spdriver::SpKind::dot;
    for (int node = 0; node < dot.nodes; ++node) {
        torvin::spdriver::SimulatedNode n;
        n.dot = node + 1 < dot.nodes ? entries : std::move(entries);
        for (const torvin::spdriver::ComponentKey key :
             {torvin::spdriver::ComponentKey{4, 3, 5, 11}, torvin::spdriver::ComponentKey{4, 3, 5, 12},
              torvin::spdriver::ComponentKey{4, 3, 5, 14}}) {
            n.counts[key] = componentCount(input.number());
        }
        dot.sp.nodes.push_back(std::move(n));
    }
    // Only the firmware reader asks for them.
    if (reader == DotReader::firmware) readNeighbours(head, input, dot);
    return dot;
}

}  // namespace spfw::fuzz
