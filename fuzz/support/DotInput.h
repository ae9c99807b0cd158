#pragma once
// The dot-command SP that dot_answers and component_vpd read from their
// input, in one format, so that either target's corpus seeds the other. The
// first byte gives the node count and how the neighbour's computer systems,
// which name the SP, are served; then come per command an answer part, the
// length the SP reports and how often the send fails, then each node's
// component counts, then the neighbour's instances. Every node answers alike,
// so one node and two cover what the plug-in does per node and across nodes;
// a third only repeated the second's work (it took the rate from 2,560 to
// 1,740 inputs a second).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "spdriver/SimulatedServer.h"
#include "torvincore/HostConfig.h"

namespace spfw::fuzz {

// Which of the plug-in's readers a target drives: the SP answers only its
// commands, so that the other's are not set up for nothing.
enum class DotReader { firmware, components };

struct DotInput {
    int nodes = 1;
    torvin::spdriver::SimulatedServer sp;
    torvin::core::HostConfig host;
    // The description the SP must be named by: the lowest node's computer
    // system's, the first of equals; none without instances.
    std::optional<std::string> spName;
};

DotInput readDotInput(const std::uint8_t* data, std::size_t size, DotReader reader);

}  // namespace spfw::fuzz
