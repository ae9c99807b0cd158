#pragma once
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace spfw::test {

// The fleet's firmware levels: most servers run the current BIOS and SP
// firmware; some are behind on one or the other, a few ahead on the BIOS
// (1.10 sorts after 1.07, which a comparison of texts would get wrong).
constexpr const char* kCurrentBios = "1.07";
constexpr const char* kOldBios = "1.05";
constexpr const char* kNewBios = "1.10";
constexpr int kCurrentSpMain = 3;
constexpr int kOldSpMain = 2;

struct FleetServer {
    std::string host;  // host001, host002, ...
    std::string bios;
    int spMain = kCurrentSpMain;
    int dimms = 1;
    nlohmann::json profile;
};

// Server `index` (1-based) of a generated fleet: the sample server with its
// own serial numbers, its own number of DIMMs (1 to 4), and its BIOS and SP
// firmware levels.
FleetServer fleetServer(int index);

// The hosts of a fleet of `count` servers that run firmware older than most.
std::set<std::string> hostsBehind(int count);

}  // namespace spfw::test
