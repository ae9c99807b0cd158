#pragma once
#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spfirmwarevpd {

// One decoded dot-command answer: its values ordered by name, as a map keeps
// them, one per name. A record holds about fifteen values, so a sorted vector
// keeps them: a map node per value was a third of the cost of decoding an
// answer.
struct SPFirmwareRecord {
    std::string className;
    std::vector<std::pair<std::string, std::string>> values;

    // The value recorded under name; throws std::out_of_range, as a map's at
    // does, when there is none.
    const std::string& at(std::string_view name) const {
        const auto found = std::lower_bound(values.begin(), values.end(), name,
                                            [](const auto& entry, std::string_view key) { return entry.first < key; });
        if (found == values.end() || found->first != name) {
            throw std::out_of_range("no value " + std::string(name));
        }
        return found->second;
    }
};

// Class and value names of records are matched as parts of the text, the way
// the layout table writes them.
inline bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace spfirmwarevpd
