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

}  // namespace spfirmwarevpd
