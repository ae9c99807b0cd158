/*
 * Turns a ServerScale into the JSON profile of a simulated server and works out, from the same
 * numbers, what a collection run on it should send and store. profileJson() calls node() for each
 * node, which lists an answer per command path along with the component counts. The expected
 * figures come from separate arithmetic and never look at the JSON. An entry added to or removed
 * from node() therefore needs the matching change in leastCommands() and the instance counts, or
 * checkCollection() reports a fault.
 */
#include "ServerScale.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace spfw::bench {

namespace {

using nlohmann::json;

// Records and firmware answers carry the node in their texts, so that no
// two nodes answer alike.
std::string numbered(const char* prefix, int n) {
    // Three digits are a minimum: 7 gives "PS007", while 1000 keeps all four. A text too long for
    // the buffer would be cut by snprintf, not overflow it.
    char text[32];
    std::snprintf(text, sizeof text, "%s%03d", prefix, n);
    return text;
}

json firmware(const char* prefix, int node) {
    return {{"firmware",
             {{"buildNumber", numbered(prefix, node)},
              {"fileName", numbered("SPFW", node) + ".BIN"},
              {"checksum", 0x5A},
              {"buildDate", "03/29/10"},
              {"version", 17},
              {"partNumber", "44E8150"}}}};
}

// The diagnostics and BIOS records of one node differ only in the build number, whose prefix the
// caller passes; the other texts are shared.
json record(const char* build, int node) {
    return {{"record",
             {{"header", "VD"},
              {"signature", "DGS"},
              {"length", 69},
              {"buildNumber", numbered(build, node)},
              {"serialNumber", numbered("SN", node)},
              {"uniqueId", numbered("UID0000", node)},
              {"machineTypeModel", "8870AC1"},
              {"checksum", 0x11},
              {"buildDate", "03/29/10"},
              {"fileName", numbered("DIAG", node) + ".IMG"},
              {"version", 3}}}};
}

// The slot is cut to its last digit to stay one character long, so supply 12 reports slot "2".
// Slots repeat from the eleventh component on; the serial number tells them apart.
json vpd(const std::string& serial, int slot) {
    return {{"vpd",
             {{"partNumber", "39Y7201"},
              {"fruNumber", "39Y7200"},
              {"serialNumber", serial},
              {"vendor", "ACPS"},
              {"slot", std::to_string(slot % 10)}}}};
}

// The serial holds the node in one byte and the DIMM number in two, high byte first: DIMM 300 of
// node 1 gets "68 01 01 2C". Serials stay distinct for up to 256 nodes and 65535 DIMMs each. The
// location cycles through 1 to 4.
json dimm(int node, int n) {
    const auto byte = [](int v) {
        char text[4];
        std::snprintf(text, sizeof text, "%02X", v & 0xFF);
        return std::string(text);
    };
    return {{"dimm",
             {{"manufacturer", "7F 98"},
              {"location", 1 + n % 4},
              {"partNumber", "99U5316-028.A00LF"},
              {"revision", "A0"},
              {"serial", "68 " + byte(node) + " " + byte(n >> 8) + " " + byte(n)}}}};
}

// A null data pointer leaves the "data" key out altogether, which differs from writing an empty
// string.
json entry(const std::string& path, const char* data, json answer) {
    json e = {{"path", path}, {"answer", std::move(answer)}};
    if (data != nullptr) e["data"] = data;
    return e;
}

json node(const ServerScale& scale, int n) {
    json dot = json::array();
    // These five entries are present at every scale. They are the four firmware layouts and the
    // one BIOS record that leastCommands() counts per node.
    dot.push_back(entry("4.3.5.6.1", nullptr, firmware("MAIN", n)));
    dot.push_back(entry("4.3.5.6.2", nullptr, firmware("BOOT", n)));
    dot.push_back(entry("4.3.5.7", nullptr, {{"hardwareLevel", 2}}));
    dot.push_back(entry("4.3.5.1.1", nullptr, record("DIAGB", n)));
    dot.push_back(entry("4.3.5.1", nullptr, record("BIOSB", n)));
    for (int i = 1; i <= scale.dimms; ++i)
        dot.push_back(entry("4.3.5.11." + std::to_string(i), "00 00 7F 00", dimm(n, i)));
    for (int i = 1; i <= scale.powerSupplies; ++i)
        dot.push_back(entry("4.3.5.12." + std::to_string(i), "00 00 80 00", vpd(numbered("PS", i), i)));
    for (int i = 1; i <= scale.dasdBackplanes; ++i)
        dot.push_back(entry("4.3.5.14." + std::to_string(i), "00 00 70 00", vpd(numbered("DB", i), i)));
    // Three entries, matching the 3 that leastCommands() and expectedVpdInstances() add. Without
    // them the requests find no entry here and count as unanswered.
    if (scale.singleComponents) {
        dot.push_back(entry("4.3.5.13.1", "00 00 81 00", vpd("PB0017", 0)));
        dot.push_back(entry("4.3.5.3.1", "00 00 A0 00", vpd("PC1202", 0)));
        dot.push_back(
            entry("4.3.5.2.1", "10 00 10 00", {{"planar", {{"serialNumber", "Y010UF"}, {"partNumber", "44E5081"}}}}));
    }
    // Starts as an object so that a node without components writes {} and not null. Component
    // kinds with a zero count are left out.
    json counts = json::object();
    if (scale.dimms > 0) counts["4.3.5.11"] = scale.dimms;
    if (scale.powerSupplies > 0) counts["4.3.5.12"] = scale.powerSupplies;
    if (scale.dasdBackplanes > 0) counts["4.3.5.14"] = scale.dasdBackplanes;
    return {{"dot", std::move(dot)}, {"counts", std::move(counts)}};
}

// The single type-0 structure is what kBiosRecords rests on; the table is the same for every
// scale.
json smbios() {
    return {{"structures",
             {{{"type", 0},
               {"vendor", "Veltro"},
               {"version", "-[D6E150AUS-1.05]-"},
               {"releaseDate", "03/29/2010"},
               {"startingSegment", 0xE800},
               {"romSize", 0x7F}},
              {{"type", 1}, {"manufacturer", "Veltro"}, {"productName", "System x3850 [8870AC1]"}, {"sku", "8870AC1"}},
              {{"type", 11},
               {"strings", {"Veltro Kelvar System Management Processor", "Veltro Diagnostics 1.05 D6E150AUS"}}}}}};
}

}  // namespace

// The divisions round down: 64 components give 8 power supplies and 4 backplanes, while 7 give
// none of either but still the single components. The values follow the field order of
// ServerScale, so a field inserted there shifts them. Latency starts at 0 and is set by the
// caller.
ServerScale componentScale(int nodes, int components) {
    return ServerScale{nodes, components, components / 8, components / 16, components > 0, 0};
}

std::string profileJson(const ServerScale& scale) {
    json nodes = json::array();
    json systems = json::array();
    for (int n = 0; n < scale.nodes; ++n) {
        nodes.push_back(node(scale, n));
        // SourceNode counts from 1, whereas the node's own texts count from 0: the node with
        // serial number "SN000" is described by the system with SourceNode 1.
        systems.push_back({{"SourceNode", n + 1}, {"Description", numbered("Veltro SP ", n + 1)}});
    }
    const json profile = {
        {"format", 1},
        {"description", "Generated: " + std::to_string(scale.nodes) + " SP nodes, " + std::to_string(scale.dimms) +
                            " DIMMs, " + std::to_string(scale.powerSupplies) + " power supplies and " +
                            std::to_string(scale.dasdBackplanes) + " DASD backplanes per node"},
        {"machineType", "8870"},
        {"smbios", smbios()},
        {"sp",
         {{"kind", "dot"}, {"bmcNodes", scale.nodes}, {"latencyMs", scale.latencyMs}, {"nodes", std::move(nodes)}}},
        // The neighbours a host serves; a server without FRU records, USB devices or tape drives.
        {"host",
         {{"classes",
           {{"VeltroSG_Marrow_ComputerSystem", std::move(systems)},
            {"VeltroSG_IPMIFRU", json::array()},
            {"VeltroSG_USBDevice", json::array()},
            {"VeltroSG_TapeDrive", json::array()}}}}},
    };
    return profile.dump(1);
}

// For 2 nodes with 16 DIMMs, 2 power supplies, 1 backplane and the single components, a node needs
// 4 + 1 + 16 + 2 + 1 + 3 = 27 answered commands, 54 in all. A bare node needs 5 answered and 4
// unanswered.
CommandCount leastCommands(const ServerScale& scale) {
    constexpr long kFirmwareLayouts = 4;
    constexpr long kBiosRecords = 1;  // one type-0 structure, asked once per BMC node
    CommandCount perNode;
    perNode.answered = kFirmwareLayouts + kBiosRecords + scale.dimms + scale.powerSupplies + scale.dasdBackplanes;
    if (scale.singleComponents)
        perNode.answered += 3;
    else
        perNode.unanswered = 2 + 1 + 1;  // power backplane with both data sets, processor card, planar
    return CommandCount{perNode.answered * scale.nodes, perNode.unanswered * scale.nodes};
}

// Components a node lacks add nothing, although their requests are still sent. The 2-node, 16-DIMM
// server above gives (16 + 2 + 1 + 3) * 2 = 44.
long expectedVpdInstances(const ServerScale& scale) {
    const long perNode = scale.dimms + scale.powerSupplies + scale.dasdBackplanes + (scale.singleComponents ? 3 : 0);
    return perNode * scale.nodes;
}

long expectedInstances(const ServerScale& scale) {
    // Main firmware, boot ROM, hardware level, diagnostics and BIOS element per node.
    constexpr long kFirmwareInstances = 5;
    // With those 44, the same server stores 5 * 2 + 44 = 54 instances, one per answered command.
    return kFirmwareInstances * scale.nodes + expectedVpdInstances(scale);
}

}  // namespace spfw::bench
