#pragma once
#include <string>
#include <string_view>
#include <utility>

namespace spfirmwarevpd {

// The class the VPD builders make, and what they log when the host refuses it.
inline const char* const kVpdCreationFailure = "Error adding VeltroSG_VPD class";

// A property the host would show as nothing gets a single blank instead.
inline std::string blankIfEmpty(std::string text) { return text.empty() ? std::string(" ") : std::move(text); }

// "Node 2: Planar" on a server with several nodes, "Planar" on a single node;
// built in one allocation at most.
inline std::string nodePrefixed(std::string_view nodeName, std::string_view text) {
    if (nodeName.empty()) return std::string(text);
    std::string prefixed;
    prefixed.reserve(nodeName.size() + 2 + text.size());
    prefixed.append(nodeName);
    prefixed.push_back(':');
    prefixed.push_back(' ');
    prefixed.append(text);
    return prefixed;
}

}  // namespace spfirmwarevpd
