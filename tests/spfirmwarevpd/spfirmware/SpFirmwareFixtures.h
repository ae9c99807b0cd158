#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestHost.h"
#include "spdriver/Trace.h"
#include "torvincore/ObjectManager.h"

namespace spfw::test {

using nlohmann::json;

namespace {

// Table cases print as their title in test output.
template <class Case>
requires requires(const Case& c) { c.title; }
void PrintTo(const Case& c, std::ostream* out) { *out << c.title; }

}  // namespace

// The four firmware answers of one SP node; `tag` makes the nodes' values
// differ, so that a record landing on the wrong node shows.
inline json firmwareNode(const std::string& tag, int hardwareLevel = 2) {
    return {{"dot",
             {{{"path", "4.3.5.6.1"},
               {"answer",
                {{"firmware",
                  {{"buildNumber", "SPM" + tag},
                   {"fileName", "SPMAIN.BIN"},
                   {"checksum", 171},
                   {"buildDate", "03/29/10"},
                   {"version", 3},
                   {"partNumber", "PN00012" + tag}}}}}},
              {{"path", "4.3.5.6.2"},
               {"answer",
                {{"firmware",
                  {{"buildNumber", "SPB" + tag},
                   {"fileName", "SPBOOT.BIN"},
                   {"checksum", 17},
                   {"buildDate", "11/02/09"},
                   {"version", 1},
                   {"partNumber", "PN00045" + tag}}}}}},
              {{"path", "4.3.5.7"}, {"answer", {{"hardwareLevel", hardwareLevel}}}},
              {{"path", "4.3.5.1.1"},
               {"answer",
                {{"record",
                  {{"header", "DV"},
                   {"signature", "$DS"},
                   {"length", 69},
                   {"buildNumber", "DIAG" + tag},
                   {"serialNumber", "SN0000" + tag},
                   {"uniqueId", "UID0000000" + tag},
                   {"machineTypeModel", "5301AC" + tag},
                   {"checksum", 90},
                   {"buildDate", "01/15/10"},
                   {"fileName", "DIAG.BIN"},
                   {"version", 2}}}}}}}}};
}

// A profile with the given SP section and OEM strings; `patch` is merged
// over it (JSON merge patch) for host classes, faults or machine type.
inline std::string spProfile(const json& sp, const std::vector<std::string>& oemStrings = {},
                             const json& patch = json::object()) {
    json profile = {{"format", 1}, {"machineType", "5301"}, {"sp", sp}};
    if (!oemStrings.empty())
        profile["smbios"] = {{"structures", json::array({{{"type", 11}, {"strings", oemStrings}}})}};
    profile.merge_patch(patch);
    return profile.dump();
}

inline std::string dotProfile(const json& nodes, const std::vector<std::string>& oemStrings = {},
                              const json& patch = json::object()) {
    return spProfile({{"kind", "dot"}, {"nodes", nodes}}, oemStrings, patch);
}

inline std::vector<Delivered> ofClass(const std::vector<Delivered>& all, const std::string& className) {
    std::vector<Delivered> out;
    for (const Delivered& d : all)
        if (d.className == className) out.push_back(d);
    return out;
}

// The dot-command paths sent, in order, written with points.
inline std::vector<std::string> sentPaths() {
    std::vector<std::string> paths;
    for (const auto& entry : torvin::spdriver::trace()) {
        if (entry.call != "sendDotCommand") continue;
        std::string path;
        for (std::uint8_t element : entry.path) {
            if (!path.empty()) path += '.';
            path += std::to_string(element);
        }
        paths.push_back(path);
    }
    return paths;
}

inline std::size_t callCount(const std::string& call) {
    std::size_t n = 0;
    for (const auto& entry : torvin::spdriver::trace()) n += entry.call == call ? 1 : 0;
    return n;
}

// One expected property: name, CIM type and text, in the order set.
struct Prop {
    std::string name;
    NVeltroTorvin20::ECIMType type;
    std::string text;
};

inline Prop str(const std::string& name, const std::string& text) {
    return {name, NVeltroTorvin20::ECIMType::String, text};
}

// Every property of the instance, in order, with type and text.
inline std::vector<std::string> describe(const Delivered& instance) {
    std::vector<std::string> out;
    for (const auto& [name, value] : instance.properties)
        out.push_back(name + " " + NVeltroTorvin20::cimTypeName(value.GetType()) + " [" + value.ToString() + "]");
    return out;
}

inline std::vector<std::string> describe(const std::vector<Prop>& props) {
    std::vector<std::string> out;
    for (const Prop& p : props)
        out.push_back(p.name + " " + NVeltroTorvin20::cimTypeName(p.type) + " [" + p.text + "]");
    return out;
}

// The instances the plug-in stored in one of its lists.
inline std::vector<Delivered> stored(spfirmwarevpd::SPFirmwareVpd& plugin, int list) {
    std::vector<Delivered> out;
    for (const auto& handle : plugin.instanceLists[static_cast<std::size_t>(list)]) {
        const auto instance = boost::dynamic_pointer_cast<torvin::core::CimInstance>(handle);
        if (instance) out.push_back(Delivered{instance->className(), torvin::core::namedProperties(*instance)});
    }
    return out;
}

inline const std::vector<std::string> kSpClasses = {"VeltroSG_SPROMFirmwareVPDMain", "VeltroSG_SPROMFirmwareVPDBootROM",
                                                    "VeltroSG_HardwareRevisionLevel", "VeltroSG_DiagnosticVPD"};

}  // namespace spfw::test
