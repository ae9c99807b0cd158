#pragma once
#include <algorithm>
#include <string>
#include <string_view>

#include "spdriver/SPLibrary.h"

namespace spfirmwarevpd {

// SourceNode is a uint8: nodes past 255 could not be told apart, and an absurd
// count from the SP library must not keep a node loop going for ever.
constexpr int kMaxNodes = 255;

// The SP nodes every reader asks, requests numbering them from 0: the count
// the SP library discovers, within 0 to kMaxNodes, so that the firmware,
// diagnostics and VPD of a server cover the same nodes.
inline int spNodeCount(NVeltroTorvin20::SPLibrary& library) { return std::clamp(library.discoverSPs(), 0, kMaxNodes); }

// "Node 2 : System BIOS": an element's name on a server with several nodes,
// `node` the node's number as SourceNode shows it.
inline std::string nodeElementName(std::string_view node, std::string_view name) {
    std::string text = "Node ";
    text.append(node).append(" : ").append(name);
    return text;
}

}  // namespace spfirmwarevpd
