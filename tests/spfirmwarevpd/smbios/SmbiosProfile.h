#pragma once
// Profiles for the SMBIOS collectors' tests, built as JSON so that each case
// states only what it changes.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestHost.h"

namespace spfw::test {

using nlohmann::json;

// Applies `changes` to `base`; a change to null removes the key.
inline json with(json base, const json& changes) {
    for (const auto& [key, value] : changes.items()) {
        if (value.is_null()) {
            base.erase(key);
        } else {
            base[key] = value;
        }
    }
    return base;
}

// A BIOS Information structure of a typical server.
inline json biosStructure(const json& changes = json::object()) {
    return with({{"type", 0},
                 {"vendor", "Veltro"},
                 {"version", "-[D6E150AUS-1.05]-"},
                 {"releaseDate", "03/29/2010"},
                 {"startingSegment", 0xF000},
                 {"romSize", 63}},
                changes);
}

inline json oemStructure(const std::vector<std::string>& strings) { return {{"type", 11}, {"strings", strings}}; }

// The record a node keeps for the BIOS (path 4.3.5.1) or the diagnostics
// (4.3.5.1.1).
inline json recordAnswer(const std::string& path, const std::string& fileName, const json& changes = json::object()) {
    return {{"path", path},
            {"answer",
             {{"record", with({{"header", "BV"},
                               {"signature", "$BI"},
                               {"length", 69},
                               {"buildNumber", "D6E150AUS"},
                               {"serialNumber", "SN00001"},
                               {"uniqueId", "UID00000001"},
                               {"machineTypeModel", "5301AC1"},
                               {"fileName", fileName}},
                              changes)}}}};
}

// An SP answering dot commands, each node answering the given commands.
inline json dotServer(const std::vector<json>& nodeAnswers, const json& changes = json::object()) {
    json nodes = json::array();
    // Compilers differ on whether {{answer}} is an array of one answer or the
    // answer itself; both mean one node answering that command.
    for (const json& answers : nodeAnswers)
        nodes.push_back({{"dot", answers.is_array() ? answers : json::array({answers})}});
    return with({{"kind", "dot"}, {"nodes", nodes}}, changes);
}

inline std::string profileText(const std::string& machineType, const json& smbios, const json& sp = {{"kind", "none"}},
                               const json& host = json::object()) {
    return json{{"format", 1}, {"machineType", machineType}, {"smbios", smbios}, {"sp", sp}, {"host", host}}.dump();
}

inline json structures(const std::vector<json>& list) { return {{"structures", list}}; }

// The texts the collector logged, in order, with their severities.
inline std::vector<std::pair<int, std::string>> loggedTexts(const TestHost& host) {
    std::vector<std::pair<int, std::string>> texts;
    for (const auto& entry : host.log()) texts.emplace_back(entry.severity, entry.text);
    return texts;
}

}  // namespace spfw::test
