#pragma once
#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spfirmwarevpd {

// One decoded dot-command answer: its values ordered by name, as a map keeps
// them. The first value recorded under a name wins. A record holds about ten
// values, so a sorted vector keeps them: a map node per value was a third of
// the cost of decoding an answer.
struct SPFirmwareRecord {
    std::string className;
    std::vector<std::pair<std::string, std::string>> values;

    void record(std::string_view name, std::string value) {
        const std::size_t at = place(name);
        if (at < values.size() && values[at].first == name) return;
        values.emplace(values.begin() + static_cast<std::ptrdiff_t>(at), name, std::move(value));
    }

    // The value recorded under name; throws std::out_of_range, as a map's at
    // does, when there is none.
    const std::string& at(std::string_view name) const {
        const std::size_t found = place(name);
        if (found == values.size() || values[found].first != name) {
            throw std::out_of_range("no value " + std::string(name));
        }
        return values[found].second;
    }

private:
    // Where name is, or would go, in the ordered values.
    std::size_t place(std::string_view name) const {
        const auto at = std::lower_bound(values.begin(), values.end(), name,
                                         [](const auto& entry, std::string_view key) { return entry.first < key; });
        return static_cast<std::size_t>(at - values.begin());
    }
};

// Class and value names of records are matched as parts of the text, the way
// the layout table writes them.
inline bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace spfirmwarevpd
