#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace spfirmwarevpd {

// Which builder turns a component's answer into an instance.
enum class VpdBuilder { Dimm, Component, Planar };

// What is logged when a request brings no data. With afterNumber set, the
// text is "<text> <instance number> <afterNumber>".
struct VpdFailureMessage {
    int severity;
    bool alsoFdr;  // written with fdrWriteLog as well as to the core logger
    const char* text;
    const char* afterNumber;
};

// One data set a component is asked with, and what its failures log.
struct VpdDataSet {
    std::array<std::uint8_t, 4> data;
    VpdFailureMessage sendFailed;    // sendDotCommand returned false
    VpdFailureMessage notPopulated;  // the answer was empty
};

// One component asked of every node: the first four path elements (the fifth
// is the instance number), whether the node is asked how many it has, the data
// sets tried in order until one answers, and the builder with its text.
struct ComponentVpdRequest {
    std::array<std::uint8_t, 4> path;
    bool counted = false;
    // On a server whose BMC is driven through IPMI the component is left to the
    // IPMI FRU data and not asked for.
    bool leftToIpmi = false;
    const char* announcement = nullptr;  // logged at severity 3 before asking
    std::vector<VpdDataSet> dataSets;
    VpdBuilder builder = VpdBuilder::Component;
    const char* component = "";
    bool numberedComponent = false;  // the builder is given "<component> <n>"
};

// Largest instance number the last path byte can carry.
constexpr int kMaxInstanceNumber = 255;

// The components in the order every node is asked for them.
const std::vector<ComponentVpdRequest>& componentVpdRequests();

}  // namespace spfirmwarevpd
