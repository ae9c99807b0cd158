#pragma once
#include <string>
#include <vector>

#include "profile/ProfileReader.h"
#include "profile/StrictJson.h"
#include "spdriver/SimulatedServer.h"

namespace torvin::profile {

// An integer that fits an int.
int intValue(const Node& node);

// The DOT entries of every node (/sp/nodes/N/dot), converted while the
// profile is read, so that the bulk of a big server's profile is never held
// as a JSON document. A fault found in a node's entries is kept and raised
// where the SP section reaches them, so that the fault reported first is the
// same as when the document is read section by section.
class DotEntryReader {
public:
    explicit DotEntryReader(const ProfileOrigin& origin);

    // An ElementTaker for parseStrictJson.
    bool take(const std::vector<PathStep>& path, nlohmann::json& element);

    // Node `node`'s entries, handed over; throws the first fault in them.
    std::vector<spdriver::DotEntry> entriesOf(std::size_t node);

private:
    struct NodeEntries {
        std::vector<spdriver::DotEntry> entries;
        std::string fault;  // the message of the first entry that is not valid
    };

    const ProfileOrigin& origin_;
    std::vector<NodeEntries> nodes_;
};

}  // namespace torvin::profile
