/*
 * Converts a profile's dot-command entries to DotEntry values while the JSON is still being
 * parsed, so that they need not pile up in the document. take() files each entry under its node's
 * index and keeps a fault instead of throwing it. entriesOf() then hands over the node's list or
 * throws that fault, so it is to be called after the parse.
 */
#include "DotEntryReader.h"

#include <climits>

#include "SpAnswerSection.h"

namespace torvin::profile {

namespace {

using spdriver::DotEntry;

DotEntry dotEntry(const Node& node) {
    node.expectObject({"path", "data", "answer", "length", "fail"});
    DotEntry entry;
    entry.path = node.at("path").dottedPath();
    if (auto data = node.get("data")) entry.data = data->hex();
    entry.answer = parseDotAnswer(node.at("answer"));
    if (auto length = node.get("length")) entry.length = intValue(*length);
    if (auto fail = node.get("fail")) {
        if (fail->isString() && fail->text() == "always") {
            entry.failAlways = true;
        } else if (fail->isNumber()) {
            entry.failFirst = static_cast<int>(fail->integerIn(0, INT_MAX));
        } else {
            fail->fail("expected a count of failing sends or \"always\"");
        }
    }
    return entry;
}

bool isKey(const PathStep& step, const char* key) { return step.object && step.key == key; }

}  // namespace

int intValue(const Node& node) { return static_cast<int>(node.integerIn(INT_MIN, INT_MAX)); }

DotEntryReader::DotEntryReader(const ProfileOrigin& origin) : origin_(origin) {}

bool DotEntryReader::take(const std::vector<PathStep>& path, nlohmann::json& element) {
    // Exactly five steps: /sp/nodes/1/dot/3 matches, while an element of an array inside that
    // entry has a longer path and stays in place.
    if (path.size() != 5 || !isKey(path[0], "sp") || !isKey(path[1], "nodes") || path[2].object ||
        !isKey(path[3], "dot") || path[4].object) {
        return false;
    }
    const std::size_t node = path[2].index;
    if (node >= nodes_.size()) nodes_.resize(node + 1);
    NodeEntries& read = nodes_[node];
    // Past a node's first fault its entries are never reached.
    if (!read.fault.empty()) return true;
    const std::string pointer = "/sp/nodes/" + std::to_string(node) + "/dot/" + std::to_string(path[4].index);
    try {
        read.entries.push_back(dotEntry(Node(element, origin_, pointer)));
    } catch (const ProfileError& e) {
        // The message already names the file and path, so entriesOf() can throw it again
        // unchanged.
        read.fault = e.what();
        read.entries = {};
    }
    return true;
}

// Moves the list out: a second call for the same node gives an empty one, as does a node without
// entries.
std::vector<DotEntry> DotEntryReader::entriesOf(std::size_t node) {
    if (node >= nodes_.size()) return {};
    if (!nodes_[node].fault.empty()) throw ProfileError(nodes_[node].fault);
    // The list grew by doubling as it was read; the server keeps it to the
    // end of the run, a big one a few hundred entries a node.
    nodes_[node].entries.shrink_to_fit();
    return std::move(nodes_[node].entries);
}

}  // namespace torvin::profile
