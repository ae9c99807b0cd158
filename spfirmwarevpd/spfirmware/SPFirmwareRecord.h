#pragma once
#include <map>
#include <string>

namespace spfirmwarevpd {

// One decoded dot-command answer. The first value recorded under a name wins.
struct SPFirmwareRecord {
    std::string className;
    std::map<std::string, std::string> values;

    void record(const std::string& name, const std::string& value) { values.emplace(name, value); }
};

// Class and value names of records are matched as parts of the text, the way
// the layout table writes them.
inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace spfirmwarevpd
