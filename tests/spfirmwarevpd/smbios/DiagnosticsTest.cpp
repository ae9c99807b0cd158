// The diagnostics firmware elements: from the OEM strings and from the
// records of the service processors.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/pointer_cast.hpp>

#include "SmbiosProfile.h"
#include "spdriver/SPLibrary.h"
#include "spdriver/Trace.h"
#include "torvincore/ObjectManager.h"

namespace spfw::test {
namespace {

using spfirmwarevpd::SPFirmwareVpd;

const char* const kDiag = "VeltroSG_DiagnosticVPD";

// The diagnostics elements the plug-in stored, as the host keeps them.
std::vector<Delivered> storedDiagnostics(SPFirmwareVpd& plugin) {
    std::vector<Delivered> out;
    for (const auto& instance : plugin.instanceLists[spfirmwarevpd::kDiagnosticVPD]) {
        // The lists hold interface pointers; the cast to the host's own class gives access to the
        // properties. The result is used unchecked, so the lists must hold instances made by this
        // host.
        const auto kept = boost::dynamic_pointer_cast<torvin::core::CimInstance>(instance);
        out.push_back({kept->className(), torvin::core::namedProperties(*kept)});
    }
    return out;
}

// Runs the collector on its own for a machine type, as the collection run would.
std::vector<Delivered> collectDiagnostics(TestHost& host, const std::string& machineType) {
    // The collector is called directly, so the machine type it tests has to be set by hand first.
    host.plugin().machineType = machineType;
    // 99 is a value no test expects, so a 0 afterwards proves that the collector wrote the status.
    unsigned status = 99;
    host.plugin().getDiagsFirmware(status, host.ns(), NVeltroTorvin20::SPLibrary::GetSplibraryInstance(0));
    EXPECT_EQ(status, 0u);
    return storedDiagnostics(host.plugin());
}

// The strings first go into a map, which drops repeated keys and fixes the order of the elements.
// For the first string the key is "Veltro Diagnostics" and the value "DIAG77A-2.10", split at the
// "-" into build number and version. A value without a version, such as "DSYT83D", takes it from
// its key, here 3.33. Of the eight strings, the repeated key, "$DSX" and the Tessal processor give
// no element, which leaves five.
TEST(DiagnosticsFromOemStrings, OneElementPerDiagnosticsKeyVersionFromTheKey) {
    const json smbios = structures({oemStructure({
        "Veltro Diagnostics -[DIAG77A-2.10]-",
        "Veltro Diagnostics -[DIAG99Z-9.99]-",                             // same key: first one kept
        "Veltro Preboot Diagnostics (DSA) 1.00.55 -[A3YT55AUS-1.00.55]-",  // version already in the value
        "$DS Preboot Diagnostics (DSA) 3.33 -[DSYT83D]-",                  // version from the key
        "$DS Diags -[X1Y2-beta]-",                                         // not a version
        "$DS -[]-",                                                        // empty version part
        "$DSX 1.0 -[NODIAG-1.0]-",                                         // "$DS" without its blank
        "Veltro Tessal System Management Processor -[TSP100-3.1]-",
    })});
    TestHost host(profileText("5301", smbios));
    const auto delivered = host.query({kDiag});
    struct Element {
        std::string build, version;
    };
    // In key order: "$DS -[]-", "$DS Diags ...", "$DS Preboot ...", "Veltro Diagnostics", "Veltro Preboot ...".
    const std::vector<Element> expected = {
        {"", ""}, {"", " "}, {"DSYT83D", "3.33"}, {"DIAG77A", "2.10"}, {"A3YT55AUS", "1.00.55"},
    };
    // Must be an ASSERT, as the loop below indexes delivered by the expected count.
    ASSERT_EQ(delivered.size(), expected.size()) << host.logText();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(delivered[i].names(), (std::vector<std::string>{"BuildNumber", "Version", "SoftwareElementID",
                                                                  "SoftwareElementState", "TargetOperatingSystem"}));
        EXPECT_EQ(delivered[i].text("BuildNumber"), expected[i].build);
        EXPECT_EQ(delivered[i].text("Version"), expected[i].version);
        // A blank stands here because an OEM string belongs to no node; elements from service
        // processors carry their node number instead.
        EXPECT_EQ(delivered[i].text("SoftwareElementID"), " ");
        // The casts matter: a bare 3 is an int, while the property holds an unsigned short.
        EXPECT_EQ(delivered[i].at("SoftwareElementState"), TCIMValue(static_cast<unsigned short>(3)));
        EXPECT_EQ(delivered[i].at("TargetOperatingSystem"), TCIMValue(static_cast<unsigned short>(66)));
    }
    // Five entries and five exits show that strings which give no element never reach
    // createDiagInstance, and that each call ran to its end.
    EXPECT_EQ(host.countLogged("Entering  SPFirmwareVpd::createDiagInstance"), expected.size());
    EXPECT_EQ(host.countLogged("Leaving  SPFirmwareVpd::createDiagInstance"), expected.size());
}

// Breaks each step of building an element in turn and checks that the loop over the strings goes
// on. The fault hits the first element and leaves the second alone.
TEST(DiagnosticsFromOemStrings, RefusedStepDropsOnlyThatElement) {
    const struct {
        const char* property;  // null: the instance itself
        const char* message;
    } steps[] = {
        {nullptr, "Error allocating instance VeltroSG_DiagnosticVPD"},
        {"BuildNumber", "VeltroSG_DiagnosticVPD: Error adding Build Number"},
        {"Version", "VeltroSG_DiagnosticVPD: Error adding Version"},
        {"SoftwareElementID", "VeltroSG_DiagnosticVPD: Error adding SoftwareElementID"},
        {"SoftwareElementState", "VeltroSG_DiagnosticVPD: Error adding SoftwareElementState"},
        {"TargetOperatingSystem", "VeltroSG_DiagnosticVPD: Error adding TargetOperatingSystem"},
    };
    // "$" sorts before "V", so the "$DS First" string is handled first and meets the fault,
    // whatever the order in the structure.
    const json smbios = structures({oemStructure({"$DS First -[FIRST-1.0]-", "Veltro Diagnostics -[SECOND-2.0]-"})});
    for (const auto& step : steps) {
        SCOPED_TRACE(step.message);
        // A null property selects a fault on creating the instance; otherwise setting that one
        // property is refused.
        const json fault = step.property != nullptr
                               ? json{{"op", "SetProperty"}, {"class", kDiag}, {"property", step.property}}
                               : json{{"op", "CreateInstance"}, {"class", kDiag}};
        // Each step needs a new host, since the fault belongs to the profile and a host that has
        // collected would deliver its stored elements.
        TestHost host(profileText("5301", smbios, {{"kind", "none"}}, {{"faults", {fault}}}));
        const auto delivered = host.query({kDiag});
        ASSERT_EQ(delivered.size(), 1u);
        EXPECT_EQ(delivered[0].text("BuildNumber"), "SECOND");
        EXPECT_EQ(host.countLogged(step.message), 1u);
        // One exit message for two elements: the refused call returns without logging that it
        // leaves.
        EXPECT_EQ(host.countLogged("Leaving  SPFirmwareVpd::createDiagInstance"), 1u);
    }
}

// Records are read when the machine type matches exactly, there is more than one node, and the
// library is present, reachable and takes dot commands. If one of these is missing, nothing is
// stored and the status is still 0. A node that fails or answers zeros is skipped and the next one
// is asked.
TEST(DiagnosticsFromServiceProcessors, OneElementPerNodeOfAMultiNodeSystem) {
    // The file name tells the nodes apart, so the expected lists show which node each element came
    // from.
    const json record1 =
        recordAnswer("4.3.5.1.1", "DIAG1.BIN", {{"header", "DV"}, {"signature", "$DS"}, {"version", 50}});
    const json record2 = recordAnswer("4.3.5.1.1", "DIAG2.BIN");
    // An empty fileNames means that no element is expected. In the zeros case the answer is 138
    // digits, two for each of the 69 bytes of a record, so it has full length but no content.
    struct Case {
        const char* what;
        std::string machineType;
        json sp;
        std::vector<std::string> fileNames;
    } const cases[] = {
        {"two nodes", "5341", dotServer({{record1}, {record2}}), {"DIAG1.BIN", "DIAG2.BIN"}},
        {"last of the five types", "5345", dotServer({{record1}, {record2}}), {"DIAG1.BIN", "DIAG2.BIN"}},
        {"one node", "5341", dotServer({{record1}}), {}},
        {"longer machine type", "53410", dotServer({{record1}, {record2}}), {}},
        {"other machine type", "5301", dotServer({{record1}, {record2}}), {}},
        {"unreachable", "5341", dotServer({{record1}, {record2}}, {{"reachable", false}}), {}},
        {"no dot commands", "5341", with(dotServer({{record1}, {record2}}), {{"kind", "osric"}}), {}},
        {"library absent", "5341", {{"kind", "absent"}}, {}},
        {"first node fails", "5341", dotServer({{with(record1, {{"fail", "always"}})}, {record2}}), {"DIAG2.BIN"}},
        {"first node answers zeros",
         "5341",
         dotServer({{{{"path", "4.3.5.1.1"}, {"answer", std::string(69 * 2, '0')}}}, {record2}}),
         {"DIAG2.BIN"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The SMBIOS part has no structures, so OEM strings cannot add elements of their own.
        TestHost host(profileText(c.machineType, structures({}), c.sp));
        std::vector<std::string> fileNames;
        for (const Delivered& d : collectDiagnostics(host, c.machineType)) fileNames.push_back(d.text("FileName"));
        EXPECT_EQ(fileNames, c.fileNames);
    }
}

// SourceNode is an unsigned char, and 255 is the highest number it can hold; node 256 would wrap
// to 0. With 256 nodes the last one is therefore left out.
TEST(DiagnosticsFromServiceProcessors, NodeCountCappedAt255) {
    // Each node is a list of records, hence the explicit json::array around the single record.
    const std::vector<json> nodes(256, json::array({recordAnswer("4.3.5.1.1", "DIAG.BIN")}));
    TestHost host(profileText("5341", structures({}), dotServer(nodes)));
    const auto stored = collectDiagnostics(host, "5341");
    ASSERT_EQ(stored.size(), 255u);
    EXPECT_EQ(stored.back().text("SourceNode"), "255");
}

// Checks names, order, values and value types at once by comparing the whole property list.
// Single-byte fields become the character with that code, not decimal digits: 69 turns into "E"
// and 50 into "2". Fields not given here, such as the serial number, come from the defaults of
// recordAnswer.
TEST(DiagnosticsFromServiceProcessors, PropertiesInOrderFromTheRecord) {
    const json record = recordAnswer(
        "4.3.5.1.1", "DIAG.BIN", {{"header", "DV"}, {"signature", "$DS"}, {"buildNumber", "DIAG77A"}, {"version", 50}});
    TestHost host(profileText("5342", structures({}), dotServer({{record}, {record}})));
    const auto stored = collectDiagnostics(host, "5342");
    ASSERT_EQ(stored.size(), 2u);
    // Nodes count from 1 in the properties, while the stored list is indexed from 0.
    for (int node = 1; node <= 2; ++node) {
        SCOPED_TRACE(node);
        const Delivered& d = stored[static_cast<std::size_t>(node - 1)];
        const std::vector<std::pair<std::string, TCIMValue>> expected = {
            {"Header", TCIMValue("DV")},
            {"Signature", TCIMValue("$DS")},
            {"Length", TCIMValue("E")},  // the byte 69
            {"BuildNumber", TCIMValue("DIAG77A")},
            {"SerialNumber", TCIMValue("SN00001")},
            {"UniqueID", TCIMValue("UID00000001")},
            {"MachineTypeModel", TCIMValue("5301AC1")},
            {"FileName", TCIMValue("DIAG.BIN")},
            {"Version", TCIMValue("2")},  // the byte 50
            {"SoftwareElementID", TCIMValue(std::to_string(node))},
            {"SoftwareElementState", TCIMValue(static_cast<unsigned short>(3))},
            {"TargetOperatingSystem", TCIMValue(static_cast<unsigned short>(66))},
            {"SourceNode", TCIMValue(static_cast<unsigned char>(node))},
            {"Name", TCIMValue("Node " + std::to_string(node) + " : Diagnostics")},
        };
        EXPECT_EQ(d.properties, expected);
    }
    // The library counts nodes from 0, so SourceNode 1 and 2 are asked for as 0 and 1, with one
    // command each.
    std::vector<int> asked;
    for (const auto& call : torvin::spdriver::trace()) {
        if (call.call == "sendDotCommand") asked.push_back(call.node);
    }
    EXPECT_EQ(asked, (std::vector<int>{0, 1}));
}

// Unlike a node that gives no usable answer, a refused instance or property ends the whole loop
// with status 3. With "nth" 2 the first node's element is completed, the second is refused, and
// the third node, though it has a record, is not reached.
TEST(DiagnosticsFromServiceProcessors, RefusedStepEndsTheNodeLoop) {
    // Some messages name the class and others do not; they are matched as the plug-in logs them,
    // so the difference has to stay.
    const char* const steps[][2] = {
        {nullptr, "Error allocating instance VeltroSG_DiagnosticVPD"},
        {"Header", "VeltroSG_DiagnosticVPD: Error adding Header"},
        {"Signature", "VeltroSG_DiagnosticVPD: Error adding Signature"},
        {"Length", "VeltroSG_DiagnosticVPD: Error adding Length"},
        {"BuildNumber", "VeltroSG_DiagnosticVPD: Error adding Build Number"},
        {"SerialNumber", "Error adding SerialNumber"},
        {"UniqueID", "Error adding UniqueID"},
        {"MachineTypeModel", "Error adding MachineTypeModel"},
        {"FileName", "Error adding FileName"},
        {"Version", "VeltroSG_DiagnosticVPD: Error adding Version"},
        {"SoftwareElementID", "VeltroSG_DiagnosticVPD: Error adding SoftwareElementID"},
        {"SoftwareElementState", "VeltroSG_DiagnosticVPD: Error adding SoftwareElementState"},
        {"TargetOperatingSystem", "VeltroSG_DiagnosticVPD: Error adding TargetOperatingSystem"},
        {"SourceNode", "VeltroSG_DiagnosticVPD: Error adding SourceNode"},
        {"Name", "Error adding Name"},
    };
    const json record = recordAnswer("4.3.5.1.1", "DIAG.BIN");
    for (const auto& [property, message] : steps) {
        SCOPED_TRACE(message);
        const json fault = property != nullptr
                               ? json{{"op", "SetProperty"}, {"class", kDiag}, {"property", property}, {"nth", 2}}
                               : json{{"op", "CreateInstance"}, {"class", kDiag}, {"nth", 2}};
        TestHost host(
            profileText("5341", structures({}), dotServer({{record}, {record}, {record}}), {{"faults", {fault}}}));
        host.plugin().machineType = "5341";
        unsigned status = 99;
        // Called below getDiagsFirmware to see this step's own status; collectDiagnostics would
        // insist on 0.
        host.plugin().getDiagsVpdFromSP(status, host.ns(), NVeltroTorvin20::SPLibrary::GetSplibraryInstance(0));
        EXPECT_EQ(status, 3u);
        const auto stored = storedDiagnostics(host.plugin());
        // The half-built second element must not be stored, while the finished first one stays.
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].text("SourceNode"), "1");
        EXPECT_EQ(host.countLogged(message), 1u);
        // The trace counts from 0, so 1 is the second node. A library call added after the loop
        // would become the last entry and upset this check.
        EXPECT_EQ(torvin::spdriver::trace().back().node, 1) << "node 3 must not be asked";
    }
}

// The check looks at no more than length characters and stops earlier at a NUL: "1.0a" passes with
// length 3, because the letter lies outside, and fails with 4. Null and empty text count as
// versions, so callers must test for a missing version themselves. A sign or a blank is refused.
TEST(DiagnosticsVersionText, DigitsAndPointsBeforeTheFirstNul) {
    const struct {
        const char* text;
        std::size_t length;
        bool version;
    } cases[] = {
        {"1.05", 4, true}, {"", 0, true},       {nullptr, 0, true}, {"1.0a", 4, false},
        {"1.0a", 3, true}, {"1.0\0x", 5, true}, {"-1", 2, false},   {" ", 1, false},
    };
    for (const auto& c : cases) {
        // Streaming a null const char* is undefined, so the null case is printed as a word.
        EXPECT_EQ(SPFirmwareVpd::isVersionText(c.text, c.length), c.version)
            << (c.text ? c.text : "null") << " / " << c.length;
    }
}

}  // namespace
}  // namespace spfw::test
