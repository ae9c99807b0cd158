/*
 * Runs the firmware collection against each kind of service processor and checks which collector
 * supplied the data. Each case builds a host profile, queries the main firmware and diagnostics
 * classes, and recognises the source of an instance by its build number or by whether it has a
 * Header. A dot or osric service processor is tried first, and the SMBIOS collectors fill in when
 * it is missing, blocked or fails. The later tests check that no command goes out when it must
 * not, and that a fault while instances are built discards all that the dot collector had started.
 */
#include <gtest/gtest.h>

#include "SpFirmwareFixtures.h"

namespace spfw::test {
namespace {

// The text the SMBIOS collectors work from. The build in its brackets, ABC123, differs from the
// builds the dot and osric answers give, which lets source() tell the three apart.
const std::string kTessalOem = "Veltro Tessal System Management Processor -[ABC123-1.2]-";
const std::string kDiagOem = "Veltro Diagnostics -[DIAG77A-2.10]-";

// Where a main firmware instance came from, told by its build number.
std::string source(const Delivered& main) {
    const std::string build = main.text("BuildNumber");
    if (build == "SPM1") return "dot";
    if (build == "QF31B") return "osric";
    // Searched for within the text, so the build may have other characters around it. An
    // unexpected build is returned as it is, so that a failed comparison shows it.
    if (build.find("ABC123") != std::string::npos) return "smbios";
    return "unknown: " + build;
}

struct Message {
    int severity;
    std::string text;
};

// One kind of service processor with what its run must log, must not log and must deliver. The
// patch changes the rest of the host profile, for instance to plant a fault.
struct BranchCase {
    const char* title;
    json sp;
    json patch;
    std::vector<Message> logged;
    std::vector<std::string> notLogged;
    std::vector<std::string> mainSources;
    // The SP's own diagnostics record and the SMBIOS collector deliver the same class, so the
    // class name alone cannot show this.
    bool smbiosDiagnostics;  // the diagnostics step ran
};

class CollectBranch : public ::testing::TestWithParam<BranchCase> {};

TEST_P(CollectBranch, RunsTheCollectorsOfItsKindOfSp) {
    const BranchCase& c = GetParam();
    TestHost host(spProfile(c.sp, {kTessalOem, kDiagOem}, c.patch));
    const auto all = host.query({"VeltroSG_SPROMFirmwareVPDMain", "VeltroSG_DiagnosticVPD"});

    for (const Message& m : c.logged) EXPECT_TRUE(host.logged(m.severity, m.text)) << m.text << "\n" << host.logText();
    for (const std::string& text : c.notLogged) EXPECT_EQ(host.countLogged(text), 0u) << text;
    std::vector<std::string> sources;
    for (const auto& main : ofClass(all, "VeltroSG_SPROMFirmwareVPDMain")) sources.push_back(source(main));
    EXPECT_EQ(sources, c.mainSources);
    bool smbiosDiagnostics = false;
    // Diagnostics built from the SP's record carry a Header and those built from SMBIOS do not.
    // One instance without it is enough to show that the SMBIOS step ran.
    for (const auto& diag : ofClass(all, "VeltroSG_DiagnosticVPD")) smbiosDiagnostics |= !diag.has("Header");
    EXPECT_EQ(smbiosDiagnostics, c.smbiosDiagnostics);
}

// Overlays the given keys on a reachable dot SP with one node. A merge patch goes into nested
// objects and leaves the keys it does not name, but it replaces arrays whole.
json dotSp(const json& extra = json::object()) {
    json sp = {{"kind", "dot"}, {"nodes", json::array({firmwareNode("1")})}};
    sp.merge_patch(extra);
    return sp;
}

// Because the patch is merged, {"osric": {"ok": false}} makes the command fail and still keeps the
// answer text beside it.
json osricSp(const json& extra = json::object()) {
    json sp = {{"kind", "osric"}, {"osric", {{"text", "QF31B"}}}};
    sp.merge_patch(extra);
    return sp;
}

const char* const kDotStart = "Getting firmware and vpd";
const char* const kUnreachable = "Unknown Error Code, Possible causes: Driver/SP failure!";
const char* const kQuellStart = "Getting Quell firmware and vpd";
const char* const kRook = "Rooklibrary present on the system..can not get Quell firmware";
const char* const kQuellFailed = "Failed to collect full set of Quell firmware data";
const char* const kNoSp = "No SP's installed on the system";

// A working dot SP supplies its own diagnostics, so the SMBIOS diagnostics step is skipped. An
// osric SP supplies only the main firmware, so that step runs even when the osric command
// succeeds. In each failing or blocked case both come from SMBIOS.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CollectBranch,
    ::testing::Values(
        BranchCase{"dot_reachable", dotSp(), json::object(), {{3, kDotStart}}, {kUnreachable, kNoSp}, {"dot"}, false},
        BranchCase{"dot_unreachable",
                   dotSp({{"reachable", false}}),
                   json::object(),
                   {{0, kUnreachable}},
                   {kDotStart, kNoSp},
                   {"smbios"},
                   true},
        // A refused instance makes the dot collector fail: the SMBIOS
        // collectors stand in for it.
        BranchCase{"dot_collector_fails",
                   dotSp(),
                   {{"host", {{"faults", {{{"op", "CreateInstance"}, {"class", "VeltroSG_SPROMFirmwareVPDMain"}}}}}}},
                   {{3, kDotStart}, {0, "Error adding Class VeltroSG_SPROMFirmwareVPDMain"}},
                   {kUnreachable},
                   {"smbios"},
                   true},
        BranchCase{
            "osric", osricSp(), json::object(), {{3, kQuellStart}}, {kRook, kQuellFailed, kNoSp}, {"osric"}, true},
        BranchCase{"osric_command_fails",
                   osricSp({{"osric", {{"ok", false}}}}),
                   json::object(),
                   {{3, kQuellStart}, {0, "Command Failed..while getting SP Firmware data"}, {0, kQuellFailed}},
                   {kRook},
                   {"smbios"},
                   true},
        BranchCase{"osric_with_rooklibrary",
                   osricSp({{"rookLibrary", true}}),
                   json::object(),
                   {{3, kQuellStart}, {1, kRook}},
                   {kQuellFailed},
                   {"smbios"},
                   true},
        // With PellStop the Rooklibrary is not asked about.
        BranchCase{"osric_pellstop_with_rooklibrary",
                   osricSp({{"rookLibrary", true}, {"pellStop", true}}),
                   json::object(),
                   {{3, kQuellStart}},
                   {kRook},
                   {"osric"},
                   true},
        BranchCase{
            "no_sp", {{"kind", "none"}}, json::object(), {{3, kNoSp}}, {kDotStart, kQuellStart}, {"smbios"}, true},
        BranchCase{"library_absent",
                   {{"kind", "absent"}},
                   json::object(),
                   {{3, kNoSp}},
                   {kDotStart, kQuellStart},
                   {"smbios"},
                   true}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(CollectBranch, UnreachableDotSpGetsNoFirmwareCommand) {
    TestHost host(spProfile(dotSp({{"reachable", false}}), {kTessalOem}));
    host.query({"VeltroSG_SPROMFirmwareVPDMain"});
    for (const std::string& path : sentPaths()) EXPECT_NE(path.rfind("4.3.5.6", 0), 0u) << path;
    // An empty record list means that a later run has no half-read records to build from.
    EXPECT_TRUE(host.plugin().spFirmwareRecords.empty());
}

// The library has to be looked for before the command is sent. The log message alone would not
// show that order, so the calls are counted.
TEST(CollectBranch, RooklibraryKeepsTheOsricCommandUnsent) {
    TestHost host(spProfile(osricSp({{"rookLibrary", true}}), {kTessalOem}));
    host.query({"VeltroSG_SPROMFirmwareVPDMain"});
    EXPECT_EQ(callCount("sendOsricCommand"), 0u);
}

// A fault in any step of building the SP's instances stops the dot
// collector with its own message; nothing it started is stored.
struct BuildFault {
    const char* title;
    json fault;
    std::string message;
};

class DotBuildFault : public ::testing::TestWithParam<BuildFault> {};

TEST_P(DotBuildFault, LogsTheStepAndFallsBackToSmbios) {
    const BuildFault& c = GetParam();
    TestHost host(dotProfile(json::array({firmwareNode("1")}), {kTessalOem, kDiagOem},
                             {{"host", {{"faults", json::array({c.fault})}}}}));
    // Asks for all the SP classes, not just the one with the fault, so that leftovers of the other
    // three would show up.
    const auto all = host.query(kSpClasses);
    EXPECT_TRUE(host.logged(0, c.message)) << host.logText();
    std::vector<std::string> sources;
    for (const auto& main : ofClass(all, "VeltroSG_SPROMFirmwareVPDMain")) sources.push_back(source(main));
    EXPECT_EQ(sources, std::vector<std::string>{"smbios"});
    // SMBIOS has no replacement for the boot ROM and the hardware level, so after the fault these
    // classes stay empty.
    EXPECT_TRUE(ofClass(all, "VeltroSG_SPROMFirmwareVPDBootROM").empty());
    EXPECT_TRUE(ofClass(all, "VeltroSG_HardwareRevisionLevel").empty());
    // Diagnostics from SMBIOS are allowed here. Only instances with a Header, which would come
    // from the abandoned dot collector, are not.
    for (const auto& diag : ofClass(all, "VeltroSG_DiagnosticVPD")) EXPECT_FALSE(diag.has("Header"));
}

// Plants a fault at the nth matching host call on the main firmware class. An empty property
// leaves that key out, so nth then counts the calls for every property.
json fault(const std::string& op, const std::string& property, int nth = 1) {
    json f = {{"op", op}, {"class", "VeltroSG_SPROMFirmwareVPDMain"}, {"nth", nth}};
    if (!property.empty()) f["property"] = property;
    return f;
}

// The steps run in this order: create the instance, set Name to the SP name, set the decoded
// fields starting with BuildDate, read Name back, set it again with the node prefix, and set
// SourceNode. That is why the second SetProperty of any kind is BuildDate and the second one for
// Name is the prefix. The last three steps share one message.
INSTANTIATE_TEST_SUITE_P(
    Steps, DotBuildFault,
    ::testing::Values(
        BuildFault{"create", fault("CreateInstance", ""), "Error adding Class VeltroSG_SPROMFirmwareVPDMain"},
        BuildFault{"sp_name", fault("SetProperty", "Name"), "Error adding SP Name property"},
        BuildFault{"second_property", fault("SetProperty", "", 2), "Error adding Property BuildDate"},
        BuildFault{"name_read_for_node", fault("GetProperty", "Name"), "Error adding Property SourceNode"},
        BuildFault{"node_prefix", fault("SetProperty", "Name", 2), "Error adding Property SourceNode"},
        BuildFault{"source_node", fault("SetProperty", "SourceNode"), "Error adding Property SourceNode"}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace spfw::test
