#pragma once
#include <functional>
#include <string>
#include <string_view>

#include <boost/container/flat_map.hpp>

namespace spfirmwarevpd {

// One decoded dot-command answer: its values by name, one per name, in the
// order of their names, which is the order the instance's properties are set.
// About fifteen values, set once and read in order: a flat map holds them in
// one block (docs/performance.md).
struct SPFirmwareRecord {
    std::string className;
    boost::container::flat_map<std::string, std::string, std::less<>> values;
};

// Class and value names of records are matched as parts of the text, the way
// the layout table writes them.
inline bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace spfirmwarevpd
