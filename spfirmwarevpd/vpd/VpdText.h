#pragma once
#include <string>

namespace spfirmwarevpd {

// The class the VPD builders make, and what they log when the host refuses it.
inline const char* const kVpdCreationFailure = "Error adding VeltroSG_VPD class";

// A property the host would show as nothing gets a single blank instead.
inline std::string blankIfEmpty(std::string text) { return text.empty() ? std::string(" ") : text; }

// "Node 2: Planar" on a server with several nodes, "Planar" on a single node.
inline std::string nodePrefixed(const std::string& nodeName, const std::string& text) {
    return nodeName.empty() ? text : nodeName + ": " + text;
}

}  // namespace spfirmwarevpd
