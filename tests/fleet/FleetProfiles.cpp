/*
 * Generates servers of a test fleet from one sample profile, with every variation computed from
 * the index. The same index therefore gives the same server on each call, which lets tests
 * recompute what they expect, and hostsBehind() uses the same predicates as fleetServer().
 */
#include "FleetProfiles.h"

#include <cstdio>

#include "RunTorvin.h"

namespace spfw::test {

using nlohmann::json;

namespace {

const json& sampleServer() {
    static const json sample = json::parse(readFile(std::string(SPFW_PROFILES_DIR) + "/default.json"));
    return sample;
}

std::string numbered(const char* format, int a, int b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Indexes 3, 13, 23 are behind and 7, 32, 57 ahead. The latter end in 7 or 2, so no index is both.
// Index 73 is behind on BIOS and SP alike.
bool biosBehind(int index) { return index % 10 == 3; }
bool biosAhead(int index) { return index % 25 == 7; }
bool spMainBehind(int index) { return index % 17 == 5; }

}  // namespace

FleetServer fleetServer(int index) {
    FleetServer server;
    server.host = numbered("host%03d", index);
    server.bios = biosBehind(index) ? kOldBios : biosAhead(index) ? kNewBios : kCurrentBios;
    server.spMain = spMainBehind(index) ? kOldSpMain : kCurrentSpMain;
    // Index 1 gives 2 DIMMs, index 3 gives 4 and index 4 gives 1.
    server.dimms = 1 + index % 4;

    json profile = sampleServer();
    profile["description"] = "Fleet server " + server.host;
    json& structures = profile["smbios"]["structures"];
    // One build per BIOS release, as a real fleet runs it: the whole text
    // is then one version per release for a class that compares the text.
    structures[0]["version"] = std::string("-[D6E150AUS-") + server.bios + "]-";
    structures[1]["productName"] = "Tessal 5301 " + server.host;

    json& node = profile["sp"]["nodes"][0];
    node["counts"]["4.3.5.11"] = server.dimms;
    json dot = json::array();
    json dimm;
    for (const json& entry : node["dot"]) {
        const std::string path = entry["path"];
        if (path.rfind("4.3.5.11.", 0) == 0) {
            // The first DIMM entry becomes the template. All of them are dropped here and made
            // anew below, to match the count set above.
            if (dimm.is_null()) dimm = entry;
            continue;
        }
        json e = entry;
        if (path == "4.3.5.6.1") e["answer"]["firmware"]["version"] = server.spMain;
        if (path.rfind("4.3.5.12.", 0) == 0) {
            // The path's last digit picks the letter: index 7 with a path ending in 2 gives
            // K0007B.
            e["answer"]["vpd"]["serialNumber"] = numbered("K%04d%c", index, 'A' + static_cast<int>(path.back() - '1'));
        }
        dot.push_back(e);
    }
    for (int d = 1; d <= server.dimms; ++d) {
        json e = dimm;
        e["path"] = "4.3.5.11." + std::to_string(d);
        // Index 200, DIMM 1 gives "C8 01 0D 00". The mask keeps one byte, so serials repeat from
        // index 256 apart.
        e["answer"]["dimm"]["serial"] = numbered("%02X %02X 0D 00", index & 0xFF, d);
        dot.push_back(e);
    }
    node["dot"] = dot;
    server.profile = profile;
    return server;
}

std::set<std::string> hostsBehind(int count) {
    std::set<std::string> behind;
    for (int i = 1; i <= count; ++i) {
        if (biosBehind(i) || spMainBehind(i)) behind.insert(numbered("host%03d", i));
    }
    return behind;
}

}  // namespace spfw::test
