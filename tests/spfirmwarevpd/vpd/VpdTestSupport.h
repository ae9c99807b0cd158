#pragma once
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestHost.h"

namespace spfw::test {

using json = nlohmann::json;

// The request data each component is asked with.
inline const char* const kDimmData = "00 00 7F 00";
inline const char* const kPowerSupplyData = "00 00 80 00";
inline const char* const kBackplaneData = "00 00 81 00";
inline const char* const kBackplaneAlternateData = "00 00 80 00";
inline const char* const kProcessorCardData = "00 00 A0 00";
inline const char* const kDasdData = "00 00 70 00";
inline const char* const kPlanarData = "10 00 10 00";

// One dot command a node answers.
inline json dot(const std::string& path, const char* data, json answer) {
    return {{"path", path}, {"data", data}, {"answer", std::move(answer)}};
}

// A profile text: a dot-command SP with these nodes, plus any further keys of
// the sp section and a host section.
inline std::string dotServer(const json& nodes, const json& spKeys = json::object(),
                             const json& host = json::object()) {
    json sp = {{"kind", "dot"}, {"nodes", nodes}};
    sp.update(spKeys);
    json profile = {{"format", 1}, {"sp", sp}};
    if (!host.empty()) profile["host"] = host;
    return profile.dump();
}

using Texts = std::vector<std::pair<std::string, std::string>>;

// An instance's properties as texts, in the order they were set.
Texts texts(const Delivered& instance);

// Runs the component VPD step alone on the host's plug-in, with the log and
// the SP trace cleared first, and returns what a VeltroSG_Vpd query then
// delivers (the query does not collect again).
std::vector<Delivered> runComponentVpd(TestHost& host);

// The dot commands sent since the trace was cleared, as "node path / data"
// with the path dotted ("1 4.3.5.12.2 / 00 00 80 00").
std::vector<std::string> sentDotCommands();

// The component paths of the count queries, dotted.
std::vector<std::string> countQueries();

}  // namespace spfw::test
