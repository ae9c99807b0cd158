/*
 * Checks how the plug-in reads firmware records from a service processor that answers dot
 * commands, and the CIM instances it builds from them. A profile describes the nodes and their
 * answers, a query makes the plug-in send the commands of its layout table node by node, and the
 * decoded records become main, boot ROM, hardware level and diagnostics instances. The results are
 * judged by the delivered properties, the log and the trace of driver calls. Further cases vary
 * the source of the SP's name, the bytes of an answer, failing sends and records without a build
 * number. The last test depends on order: it clears the trace after a first query to show that
 * stored records are reused.
 */
#include <gtest/gtest.h>

#include <set>

#include "SpFirmwareFixtures.h"

namespace spfw::test {
namespace {

using NVeltroTorvin20::ECIMType;

// The CIM datetime text for 29 March 2010: year, month, day and time of day, then microseconds and
// the offset from UTC in minutes.
const std::string kDate2010 = "20100329000000.000000+000";
// What a date field gives when the answer holds no date or an impossible one: a BuildDate is still
// delivered, with all digits zero.
const std::string kNoDate = "00000000000000.000000+000";
// Present in the first test, whose instances are nevertheless named "Veltro Marrow Adapter": this
// text is not taken as the SP's name, unlike the Kelvar and Marrow texts in the name cases.
const std::string kTessalOem = "Veltro Tessal System Management Processor -[ABC123-1.2]-";
// Gives the SMBIOS side something to build a diagnostics instance from when the SP's own record
// has no build number.
const std::string kDiagOem = "Veltro Diagnostics -[DIAG77A-2.10]-";

// One query for all the classes must give one instance of each, and each is compared as a whole,
// so an extra, missing or wrongly typed property fails as well.
TEST(DotFirmware, OneNodeGivesFourInstancesWithTheirTypes) {
    TestHost host(dotProfile(json::array({firmwareNode("1")}), {kTessalOem}));
    const auto all = host.query(kSpClasses);

    const auto main = ofClass(all, "VeltroSG_SPROMFirmwareVPDMain");
    const auto boot = ofClass(all, "VeltroSG_SPROMFirmwareVPDBootROM");
    const auto level = ofClass(all, "VeltroSG_HardwareRevisionLevel");
    const auto diag = ofClass(all, "VeltroSG_DiagnosticVPD");
    ASSERT_EQ(main.size(), 1u) << host.logText();
    ASSERT_EQ(boot.size(), 1u);
    ASSERT_EQ(level.size(), 1u);
    ASSERT_EQ(diag.size(), 1u);

    // These three are the same in all four instances; SourceNode is the node number counted from
    // 1.
    const Prop state{"SoftwareElementState", ECIMType::UInt16, "3"};
    const Prop node{"SourceNode", ECIMType::UInt8, "1"};
    const Prop os{"TargetOperatingSystem", ECIMType::UInt16, "66"};
    // Name comes first here because the SP name is known and set before the record's fields. In
    // the hardware level and diagnostics instances it appears only beside SourceNode.
    EXPECT_EQ(describe(main[0]), describe({str("Name", "Node 1 : Veltro Marrow Adapter Main VPD"),
                                           {"BuildDate", ECIMType::DateTime, kDate2010},
                                           str("BuildNumber", "SPM1"),
                                           str("Checksum", "171"),
                                           str("FileName", "SPMAIN.BIN"),
                                           str("PartNumber", "PN000121"),
                                           str("SoftwareElementID", "1"),
                                           state,
                                           node,
                                           os,
                                           str("Version", "3")}));
    EXPECT_EQ(describe(boot[0]), describe({str("Name", "Node 1 : Veltro Marrow Adapter BootROM VPD"),
                                           {"BuildDate", ECIMType::DateTime, "20091102000000.000000+000"},
                                           str("BuildNumber", "SPB1"),
                                           str("Checksum", "17"),
                                           str("FileName", "SPBOOT.BIN"),
                                           str("PartNumber", "PN000451"),
                                           str("SoftwareElementID", "1"),
                                           state,
                                           node,
                                           os,
                                           str("Version", "1")}));
    // Without an SP name the Name is first set together with SourceNode.
    EXPECT_EQ(describe(level[0]), describe({str("Hardwarelevel", "2"), str("SoftwareElementID", "1"), state,
                                            str("Name", "Node 1 : "), node, os, str("Version", "2")}));
    // The record's Version byte (2) is decoded but the empty Version recorded
    // first stays.
    EXPECT_EQ(describe(diag[0]), describe({{"BuildDate", ECIMType::DateTime, "20100115000000.000000+000"},
                                           str("BuildNumber", "DIAG1"),
                                           str("Checksum", "90"),
                                           str("FileName", "DIAG.BIN"),
                                           str("Header", "DV"),
                                           str("Length", "69"),
                                           str("MachineTypeModel", "5301AC1"),
                                           str("SerialNumber", "SN00001"),
                                           str("Signature", "$DS"),
                                           str("SoftwareElementID", "1"),
                                           state,
                                           str("Name", "Node 1 : "),
                                           node,
                                           os,
                                           str("UniqueID", "UID00000001"),
                                           str("Version", "")}));
}

// All commands of one node are sent before the next node is asked. The nodes get different levels,
// 7 and 6, so that a value filed under the wrong node would show.
TEST(DotFirmware, NodesAreReadInOrderAndNumberedFromOne) {
    TestHost host(dotProfile(json::array({firmwareNode("1", 7), firmwareNode("2", 6)})));
    const auto all = host.query(kSpClasses);

    std::vector<std::string> sends;
    // Only the first eight sends are kept, four layouts for each of two nodes. Later dot commands
    // for other purposes do not disturb the comparison.
    for (const auto& entry : torvin::spdriver::trace())
        if (entry.call == "sendDotCommand" && sends.size() < 8) sends.push_back(std::to_string(entry.node));
    // The driver counts nodes from 0, while the instances checked below call the same nodes 1 and
    // 2.
    EXPECT_EQ(sends, (std::vector<std::string>{"0", "0", "0", "0", "1", "1", "1", "1"}));

    const auto main = ofClass(all, "VeltroSG_SPROMFirmwareVPDMain");
    const auto level = ofClass(all, "VeltroSG_HardwareRevisionLevel");
    ASSERT_EQ(main.size(), 2u);
    ASSERT_EQ(level.size(), 2u);
    EXPECT_EQ(main[1].text("Name"), "Node 2 : Veltro Marrow Adapter Main VPD");
    EXPECT_EQ(main[1].text("BuildNumber"), "SPM2");
    EXPECT_EQ(main[1].text("SourceNode"), "2");
    EXPECT_EQ(main[1].text("SoftwareElementID"), "2");
    EXPECT_EQ(level[0].text("Name"), "Node 1 : ");
    EXPECT_EQ(level[1].text("Name"), "Node 2 : ");
    // One byte of the level record supplies both properties, so Hardwarelevel and Version show the
    // same 6.
    EXPECT_EQ(level[1].text("Hardwarelevel"), "6");
    EXPECT_EQ(level[1].text("Version"), "6");
}

// The log traces the reading as it happens: each command with its path
// before it is sent, a parsing line for every field of the layout table and
// for each entry that ends a layout, and each record matched against every
// record class. What is expected follows from what the SP received and from
// the plug-in's own table, not from a copy of either.
TEST(DotFirmware, ReadingIsTracedInTheLog) {
    TestHost host(dotProfile(json::array({firmwareNode("1"), firmwareNode("2")})));
    // Asking for a single class still makes the plug-in read every layout of both nodes, which the
    // counts below rely on.
    host.query({"VeltroSG_HardwareRevisionLevel"});

    // Entries of other channels and severities are dropped because the checks below depend on
    // which line directly follows which.
    std::vector<std::string> texts;
    for (const auto& entry : host.log())
        if (entry.channel == "core" && entry.severity == 3) texts.emplace_back(entry.text);
    const auto& layoutTable = host.plugin().layoutStrings;
    ASSERT_FALSE(layoutTable.empty());

    // A node's reading starts with the table's first entry; a command's path
    // is traced element by element, then whole, before its send.
    std::vector<std::string> starts, traced;
    for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
        if (texts[i] == " starting to read data types of dotcommand ") starts.push_back(texts[i + 1]);
        if (texts[i] != "dotcommand ") continue;
        std::string elements;
        for (std::size_t j = i; j >= 2 && texts[j - 2] == " reading dotcommand "; j -= 2) elements.insert(0, texts[j - 1]);
        EXPECT_EQ(elements, texts[i + 1]) << "each element of " << texts[i + 1] << " is traced before it";
        // Stops here if the log ends too early, as the next checks read two and three entries
        // ahead.
        ASSERT_LT(i + 3, texts.size());
        EXPECT_EQ(texts[i + 2], " memset data ");
        EXPECT_EQ(texts[i + 3], "sent dotcommand to sp driver");
        traced.push_back(texts[i + 1]);
    }
    // One start for each of the two nodes, both at the first table entry: the second node does not
    // go on where the first one ended.
    EXPECT_EQ(starts, std::vector<std::string>(2, layoutTable.front()));
    // The commands of the layout table, as the SP received them.
    const auto layouts = spfirmwarevpd::SPFirmwareVpd::parseLayouts(layoutTable);
    // The log writes a path without dots, so the layout paths are joined the same way: 4, 3, 5, 7
    // becomes "4357".
    std::set<std::string> layoutPaths;
    for (const auto& layout : layouts) {
        std::string path;
        for (const std::uint8_t element : layout.path) path += std::to_string(element);
        layoutPaths.insert(path);
    }
    std::vector<std::string> sent;
    // The dots are removed to match the log's form, and commands that belong to no layout are left
    // out, since this trace covers only the layouts.
    for (std::string path : sentPaths()) {
        std::erase(path, '.');
        if (layoutPaths.contains(path)) sent.push_back(path);
    }
    // Without this, two empty lists would agree and the comparison would prove nothing.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(traced, sent);

    // The count is for one node and is doubled below for the two nodes. Four layouts, for example,
    // would add three lines to the sum of their fields.
    std::size_t parsingLines = 0;
    for (const auto& layout : layouts) parsingLines += layout.fields.size();
    parsingLines += layouts.size() - 1;  // every layout but the last is ended by another entry
    EXPECT_EQ(std::count(texts.begin(), texts.end(),
                         "spfirmwarevpd::getSPFirmwareVpd parsing for data type, length , description"),
              static_cast<std::ptrdiff_t>(2 * parsingLines));

    const auto& records = host.plugin().spFirmwareRecords;
    // Two nodes with four records each, although only one class was queried.
    ASSERT_EQ(records.size(), 8u);
    const auto matched = std::count_if(texts.begin(), texts.end(), [](const std::string& t) {
        return t.starts_with("IN getSPFirmwareVpd:: Current Class = ");
    });
    // Every record is compared with every record class and each comparison is logged, whether it
    // matches or not. With eight records the number of lines is eight times the class count.
    EXPECT_EQ(matched, static_cast<std::ptrdiff_t>(records.size()) * host.plugin().spRecordClassCount);
    EXPECT_TRUE(host.logged(
        3,
        "IN getSPFirmwareVpd:: Current Class = VeltroSG_DiagnosticVPD. Current Iter = VeltroSG_SPROMFirmwareVPDMain"));
}

// One source for the SP's name and the name expected from it. The patch changes the profile, here
// to supply instances of the neighbouring class VeltroSG_Marrow_ComputerSystem or to make listing
// them fail.
struct NameCase {
    const char* title;
    std::vector<std::string> oemStrings;
    json patch;
    // Only the middle part of Name; the test puts "Node n : " before it and the kind of firmware
    // after it.
    std::string spName;
};

class SpName : public ::testing::TestWithParam<NameCase> {};

// Every main and boot ROM instance, on every node, carries the one SP name.
TEST_P(SpName, NamesEveryFirmwareInstanceOfEveryNode) {
    const NameCase& c = GetParam();
    TestHost host(dotProfile(json::array({firmwareNode("1"), firmwareNode("2")}), c.oemStrings, c.patch));
    const auto all = host.query({"VeltroSG_SPROMFirmwareVPDMain", "VeltroSG_SPROMFirmwareVPDBootROM"});
    ASSERT_EQ(all.size(), 4u) << host.logText();
    // Instances are grouped by class in the order of the query, and by node within a class.
    EXPECT_EQ(all[0].text("Name"), "Node 1 : " + c.spName + " Main VPD");
    EXPECT_EQ(all[1].text("Name"), "Node 2 : " + c.spName + " Main VPD");
    EXPECT_EQ(all[2].text("Name"), "Node 1 : " + c.spName + " BootROM VPD");
    EXPECT_EQ(all[3].text("Name"), "Node 2 : " + c.spName + " BootROM VPD");
    // rfind with position 0 returns 0 only if the text begins with "Error adding". So no property
    // may be refused, not even where the neighbour class is absent or cannot be listed.
    for (const auto& entry : host.log()) EXPECT_NE(entry.text.rfind("Error adding", 0), 0u) << entry.text;
}

// Wraps the instances as a patch that gives the host the neighbouring class. An empty array makes
// a class that exists but has no instances, a different case from no class at all.
json systems(const json& instances) {
    return {{"host", {{"classes", {{"VeltroSG_Marrow_ComputerSystem", instances}}}}}};
}

// The cases fix the order of the sources. The description of the lowest SourceNode comes first,
// even before a Kelvar OEM string; then the Kelvar key, even if a Marrow string is listed earlier;
// then the Marrow key; and last the fixed "Veltro Marrow Adapter". The blank kept in "Veltro
// Marrow Adapter II " leaves two blanks before "Main VPD".
INSTANTIATE_TEST_SUITE_P(
    Sources, SpName,
    ::testing::Values(
        NameCase{"class_absent", {}, json::object(), "Veltro Marrow Adapter"},
        NameCase{"class_without_instances", {}, systems(json::array()), "Veltro Marrow Adapter"},
        NameCase{"kelvar_key_first",
                 {"Veltro Marrow Adapter -[MRW1A5-4.0]-", "Veltro Kelvar System Management Processor -[KLV9Z2-2.1]-"},
                 json::object(),
                 "Veltro Kelvar System Management Processor"},
        // The key is the OEM string cut at its first "-", blank kept.
        NameCase{
            "marrow_key", {"Veltro Marrow Adapter II -[MRW1A5-4.0]-"}, json::object(), "Veltro Marrow Adapter II "},
        NameCase{"lowest_node_description",
                 {"Veltro Kelvar System Management Processor -[KLV9Z2-2.1]-"},
                 systems({{{"SourceNode", 2}, {"Description", "B"}}, {{"SourceNode", 1}, {"Description", "A"}}}),
                 "A"},
        NameCase{"first_description_of_a_node_wins",
                 {},
                 systems({{{"SourceNode", 1}, {"Description", "A"}}, {{"SourceNode", 1}, {"Description", "B"}}}),
                 "A"},
        // One unreadable neighbour instance and none of them is trusted.
        NameCase{"instance_without_source_node",
                 {},
                 systems({{{"SourceNode", 1}, {"Description", "A"}}, {{"Description", "B"}}}),
                 "Veltro Marrow Adapter"},
        NameCase{"enumeration_fails",
                 {},
                 json{{"host",
                       {{"classes", {{"VeltroSG_Marrow_ComputerSystem", {{{"SourceNode", 1}, {"Description", "A"}}}}}},
                        {"faults", {{{"op", "EnumerateInstances"}, {"class", "VeltroSG_Marrow_ComputerSystem"}}}}}}},
                 "Veltro Marrow Adapter"}),
    [](const auto& info) { return std::string(info.param.title); });

// A main firmware answer given as raw text bytes, for fields the typed
// answers cannot show (bytes in the reserved gap, no zero after a field).
std::string hexOf(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    // The bytes are taken as unsigned because a negative char would give a negative index into the
    // digits. "A" (41h) becomes "41".
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

struct DecodeCase {
    const char* title;
    // Either a string of hex digits, taken as the raw answer, or an object with typed firmware
    // fields.
    json answer;
    // Only the properties named here are compared, so a case lists just the fields it is about.
    std::map<std::string, std::string> expected;
    bool dateFails;
};

class MainAnswer : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(MainAnswer, DecodesFieldsAtTheirOffsets) {
    const DecodeCase& c = GetParam();
    // The node answers the main firmware command alone; none of the other layouts has an answer
    // here.
    TestHost host(dotProfile(json::array({{{"dot", {{{"path", "4.3.5.6.1"}, {"answer", c.answer}}}}}})));
    const auto main = host.query({"VeltroSG_SPROMFirmwareVPDMain"});
    ASSERT_EQ(main.size(), 1u) << host.logText();
    for (const auto& [name, text] : c.expected) EXPECT_EQ(main[0].text(name), text) << name;
    // Checked in both directions. An empty answer and an impossible date give the same zero
    // BuildDate, and only the log tells them apart.
    EXPECT_EQ(host.logged(0, "failed to create CIMDateTime"), c.dateFails);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MainAnswer,
    ::testing::Values(DecodeCase{"empty_answer",
                                 json(""),
                                 {{"BuildNumber", ""},
                                  {"FileName", ""},
                                  {"Checksum", "0"},
                                  {"Version", "0"},
                                  {"PartNumber", ""},
                                  {"BuildDate", kNoDate}},
                                 false},
                      // Ten text bytes where the field holds seven: no zero byte ends it.
                      DecodeCase{"text_without_zero_stops_at_its_length",
                                 json(hexOf("ABCDEFGHIJFILE")),
                                 {{"BuildNumber", "ABCDEFG"}, {"FileName", "FILE"}},
                                 false},
                      DecodeCase{
                          "text_ends_at_first_zero",
                          {{"firmware", {{"buildNumber", std::string("AB\0CD", 5)}, {"partNumber", "12345678"}}}},
                          {{"BuildNumber", "AB"}, {"PartNumber", "12345678"}},
                          false},
                      DecodeCase{"impossible_date_is_logged_and_kept_as_zero",
                                 {{"firmware", {{"buildDate", "13/45/10"}}}},
                                 {{"BuildDate", kNoDate}},
                                 true}),
    [](const auto& info) { return std::string(info.param.title); });

struct SendCase {
    const char* title;
    std::string path;
    // How many sends of this path fail, counted from the first, or "always". With 1 the second try
    // succeeds; with 2 both tries are used up.
    json fail;
    std::vector<std::string> firstSends;
    std::vector<std::string> missing;  // classes without an instance
    // The log line speaks of trying again but is expected only when the second try has failed too;
    // a first failure that the retry makes good leaves no such line.
    bool failureLogged;
};

class SendRetry : public ::testing::TestWithParam<SendCase> {};

// A layout gets at most two sends. If both fail, only the class of that layout is without an
// instance, and the reading goes on with the next path.
TEST_P(SendRetry, RetriesOnceThenGoesOnWithTheNextLayout) {
    const SendCase& c = GetParam();
    json node = firmwareNode("1");
    for (auto& entry : node["dot"])
        if (entry["path"] == c.path) entry["fail"] = c.fail;
    TestHost host(dotProfile(json::array({node})));
    const auto all = host.query(kSpClasses);

    std::vector<std::string> sends = sentPaths();
    for (const std::string& path : sends) EXPECT_FALSE(path.empty());
    // Cuts the list to the part the case describes. The min keeps a list that is too short from
    // being padded with empty paths, so it shows up in the comparison as it is.
    sends.resize(std::min(sends.size(), c.firstSends.size()));
    EXPECT_EQ(sends, c.firstSends);
    EXPECT_EQ(host.logged(1, " cmd failed..trying again.. "), c.failureLogged);
    // Exactly the listed classes are empty; each of the others still has its one instance.
    for (const std::string& className : kSpClasses) {
        const bool isMissing = std::find(c.missing.begin(), c.missing.end(), className) != c.missing.end();
        EXPECT_EQ(ofClass(all, className).size(), isMissing ? 0u : 1u) << className;
    }
    // The layout after a failed one is read with its own fields.
    for (const auto& boot : ofClass(all, "VeltroSG_SPROMFirmwareVPDBootROM"))
        EXPECT_EQ(boot.text("BuildNumber"), "SPB1");
    // If the fields of a failed layout were applied to the next answer, this text would come from
    // the wrong offsets. The loop does nothing when the class has no instance.
    for (const auto& diag : ofClass(all, "VeltroSG_DiagnosticVPD")) EXPECT_EQ(diag.text("SerialNumber"), "SN00001");
}

INSTANTIATE_TEST_SUITE_P(Failures, SendRetry,
                         ::testing::Values(SendCase{"first_send_fails",
                                                    "4.3.5.6.1",
                                                    1,
                                                    {"4.3.5.6.1", "4.3.5.6.1", "4.3.5.6.2", "4.3.5.7", "4.3.5.1.1"},
                                                    {},
                                                    false},
                                           SendCase{"both_sends_of_main_fail",
                                                    "4.3.5.6.1",
                                                    2,
                                                    {"4.3.5.6.1", "4.3.5.6.1", "4.3.5.6.2", "4.3.5.7", "4.3.5.1.1"},
                                                    {"VeltroSG_SPROMFirmwareVPDMain"},
                                                    true},
                                           SendCase{"hardware_level_always_fails",
                                                    "4.3.5.7",
                                                    "always",
                                                    {"4.3.5.6.1", "4.3.5.6.2", "4.3.5.7", "4.3.5.7", "4.3.5.1.1"},
                                                    {"VeltroSG_HardwareRevisionLevel"},
                                                    true}),
                         [](const auto& info) { return std::string(info.param.title); });

struct DiagCase {
    const char* title;
    // An empty string stands for a node whose diagnostics record is answered but names no build.
    std::vector<std::string> builds;    // diagnostics build per node
    std::vector<std::string> spBuilds;  // BuildNumber of the SP diagnostics instances
    std::size_t smbiosInstances;        // built by the SMBIOS diagnostics collector
};

class DiagnosticsBuild : public ::testing::TestWithParam<DiagCase> {};

TEST_P(DiagnosticsBuild, RecordWithoutBuildGivesWayToSmbios) {
    const DiagCase& c = GetParam();
    json nodes = json::array();
    for (std::size_t i = 0; i < c.builds.size(); ++i) {
        json node = firmwareNode(std::to_string(i + 1));
        // Index 3 is the diagnostics answer, the fourth in the list from firmwareNode. A change to
        // the order of that list would alter another record here.
        node["dot"][3]["answer"]["record"]["buildNumber"] = c.builds[i];
        nodes.push_back(node);
    }
    TestHost host(dotProfile(nodes, {kDiagOem}));
    std::vector<std::string> spBuilds;
    std::size_t smbios = 0;
    for (const auto& diag : host.query({"VeltroSG_DiagnosticVPD"})) {
        // Only an instance built from the SP's record has a Header, so its absence marks one built
        // by the SMBIOS collector. Both kinds share the same class.
        if (diag.has("Header"))
            spBuilds.push_back(diag.text("BuildNumber"));
        else
            ++smbios;
    }
    EXPECT_EQ(spBuilds, c.spBuilds);
    EXPECT_EQ(smbios, c.smbiosInstances);
}

// Order matters between the nodes. With "" and then "DIAG2", node 1 is passed over and SMBIOS
// supplies one instance; with "DIAG1" and then "", both records are built, the second with an
// empty BuildNumber, and SMBIOS adds none. Two nodes without a build get two SMBIOS instances from
// the one OEM string.
INSTANTIATE_TEST_SUITE_P(Nodes, DiagnosticsBuild,
                         ::testing::Values(DiagCase{"one_node_without_build", {""}, {}, 1},
                                           DiagCase{"two_nodes_without_build", {"", ""}, {}, 2},
                                           // Once a build was seen, later records are built even without one.
                                           DiagCase{"build_then_none", {"DIAG1", ""}, {"DIAG1", ""}, 0},
                                           DiagCase{"none_then_build", {"", "DIAG2"}, {"DIAG2"}, 1}),
                         [](const auto& info) { return std::string(info.param.title); });

TEST(DotFirmware, RecordsAreReadOnceAndRebuiltFromStore) {
    TestHost host(dotProfile(json::array({firmwareNode("1")})));
    const auto first = host.query(kSpClasses);
    ASSERT_EQ(first.size(), 4u);

    // Clears the sends of the first query; otherwise the count of 0 expected below could not hold.
    torvin::spdriver::clearTrace();
    const auto again = host.query(kSpClasses);
    EXPECT_EQ(callCount("sendDotCommand"), 0u);
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(describe(again[i]), describe(first[i]));

    // A second collection run reuses the stored records: no dot command, the
    // same instances once more.
    auto& plugin = host.plugin();
    // Runs the collection directly, bypassing the query, to show that it neither sends commands
    // nor fails when the records are already stored.
    const auto status = plugin.getSPFirmwareVpd(*NVeltroTorvin20::SPLibrary::GetSplibraryInstance(0), host.ns());
    EXPECT_EQ(status.GetNumericCode(), 0u);
    EXPECT_EQ(callCount("sendDotCommand"), 0u);
    const auto main = stored(plugin, spfirmwarevpd::kSPROMFirmwareVPDMain);
    // The run adds to the stored instances and does not replace them, so the one node now has two
    // equal main instances.
    ASSERT_EQ(main.size(), 2u);
    EXPECT_EQ(describe(main[1]), describe(main[0]));
}

}  // namespace
}  // namespace spfw::test
