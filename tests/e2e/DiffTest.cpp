/*
 * Tests `torvin diff` on pairs of JSON documents. The fixture queries the sample profile once per
 * test, keeps the parsed document as `before`, and writes it as A and an edited copy as B. Tests
 * then compare those files, or variants made with the same editing helpers, and check the exit
 * code (0 equal, 1 different, 2 trouble), the JSON delta and the table. Expected values such as
 * serial numbers and row counts come from the sample profiles, so a change to those files has to
 * be followed here.
 */
#include <gtest/gtest.h>

#include <set>

#include "UxSupport.h"

namespace spfw::test {
namespace {

using nlohmann::json;

std::string sampleProfile(const std::string& name) { return std::string(SPFW_PROFILES_DIR) + "/" + name; }

// Uses EXPECT rather than ASSERT because the ASSERT macros return without a value and do not
// compile in a function that returns one. After a failed run the error text is therefore recorded
// first and parsing is still attempted.
json documentOf(const std::string& profile) {
    const TorvinResult run = runTorvin({"query", "--profile", profile, "--format", "json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.json();
}

// Returns a reference into `doc`, so edits through it change the document. It becomes invalid once
// the instance array grows or shrinks. The first match wins where names repeat, and a missing name
// throws, which fails the test instead of editing nothing.
json& instanceNamed(json& doc, const std::string& name) {
    for (json& instance : doc["queries"][0]["instances"]) {
        for (const json& p : instance["properties"]) {
            if (p["name"] == "Name" && p["value"] == name) return instance;
        }
    }
    throw std::runtime_error("no instance named " + name);
}

// Changes a property that is already there; a name the instance does not have is passed over in
// silence and nothing is added.
void setProperty(json& instance, const std::string& name, const json& value) {
    for (json& p : instance["properties"]) {
        if (p["name"] == name) p["value"] = value;
    }
}

// The sample server after a BIOS update, a DIMM swap, a power supply pulled
// and a DIMM added.
json afterService(json doc) {
    // `doc` is taken by value, so the caller's document stays as it was. This reference is used up
    // before the array is erased from or appended to, both of which could leave it dangling.
    json& bios = instanceNamed(doc, "System BIOS");
    setProperty(bios, "Version", "1.07");
    setProperty(bios, "BuildNumber", "D6E170AUS");
    setProperty(instanceNamed(doc, "DIMM 2"), "SerialNumber", "680D9999");
    // Copied after the serial number was changed, so DIMM 3 also carries 680D9999, the value the
    // "added" row is expected to show.
    json added = instanceNamed(doc, "DIMM 2");
    setProperty(added, "Name", "DIMM 3");
    json& instances = doc["queries"][0]["instances"];
    for (auto it = instances.begin(); it != instances.end(); ++it) {
        // Compares addresses to turn the found instance into an iterator, which erase needs. The
        // loop must end right after the erase, because `it` is no longer valid then.
        if (&*it == &instanceNamed(doc, "Power Supply 2")) {
            instances.erase(it);
            break;
        }
    }
    instances.push_back(added);
    return doc;
}

// A is the untouched document and B the one after service: two instances changed, one removed and
// one added. Each test gets its own files and its own `before`, so editing them does not affect
// another test.
class Diff : public testing::Test {
protected:
    void SetUp() override {
        before = documentOf(sampleProfile("default.json"));
        a = dir.writeText("a.json", before.dump(2));
        b = dir.writeText("b.json", afterService(before).dump(2));
    }
    TempDir dir;
    json before;
    std::filesystem::path a, b;
};

TEST_F(Diff, SameServerIsEqualAndSilentAsDiff) {
    // Equal input prints nothing in the table format and exits with 0, so a script can rely on the
    // exit code alone.
    const TorvinResult sameDocument = runTorvin({"diff", a.string(), a.string()});
    EXPECT_EQ(sameDocument.exitCode, 0) << sameDocument.err;
    EXPECT_EQ(sameDocument.out, "");
    // A profile is queried first: it delivers what its document holds.
    const TorvinResult profileAndDocument =
        runTorvin({"diff", "--format", "json", sampleProfile("default.json"), a.string()});
    EXPECT_EQ(profileAndDocument.exitCode, 0) << profileAndDocument.err;
    const json delta = profileAndDocument.json();
    EXPECT_EQ(delta["equal"], true);
    // Every instance has to be counted as unchanged; an empty comparison would also be "equal",
    // but with a count of 0.
    EXPECT_EQ(delta["unchanged"], before["queries"][0]["instances"].size());
}

TEST_F(Diff, NamesWhatChangedWasAddedAndRemoved) {
    const TorvinResult run = runTorvin({"diff", "--format", "json", a.string(), b.string()});
    ASSERT_EQ(run.exitCode, 1) << run.err;
    const json delta = run.json();
    EXPECT_EQ(delta["equal"], false);
    // Version, serial and part number appear in a row even when they did not change: the BIOS row
    // has SN00001 as both old and new. "properties" lists the differences alone. Key order inside
    // an object does not matter to the comparison, but the order of rows and of properties does.
    const json expectedChanged = json::parse(R"([
      {"class": "VeltroSG_SystemBIOSElement", "node": "1", "name": "System BIOS",
       "version": {"old": "1.05", "new": "1.07"},
       "serial_number": {"old": "SN00001", "new": "SN00001"},
       "part_number": {"old": null, "new": null},
       "properties": [{"name": "Version", "old": "1.05", "new": "1.07"},
                      {"name": "BuildNumber", "old": "D6E150AUS", "new": "D6E170AUS"}],
       "incomplete": []},
      {"class": "VeltroSG_Vpd", "node": "", "name": "DIMM 2",
       "version": {"old": null, "new": null},
       "serial_number": {"old": "680D353A", "new": "680D9999"},
       "part_number": {"old": "99U5316-028.A00LF", "new": "99U5316-028.A00LF"},
       "properties": [{"name": "SerialNumber", "old": "680D353A", "new": "680D9999"}],
       "incomplete": []}])");
    EXPECT_EQ(delta["changed"], expectedChanged);
    // Version, serial and part number have one shape in every row: old and new.
    EXPECT_EQ(delta["added"], json::parse(R"([{"class": "VeltroSG_Vpd", "node": "", "name": "DIMM 3",
        "version": {"old": null, "new": null}, "serial_number": {"old": null, "new": "680D9999"},
        "part_number": {"old": null, "new": "99U5316-028.A00LF"}, "incomplete": []}])"));
    EXPECT_EQ(delta["removed"], json::parse(R"([{"class": "VeltroSG_Vpd", "node": "", "name": "Power Supply 2",
        "version": {"old": null, "new": null}, "serial_number": {"old": "K1A0C7", "new": null},
        "part_number": {"old": "39Y7201", "new": null}, "incomplete": []}])"));
    EXPECT_EQ(delta["problems"], json::parse(R"({"a": [], "b": []})"));
    // Of the instances in A, two changed and one was removed, which makes the 3. The added DIMM is
    // not among them, as it exists in B alone. With the 14 in the table's summary line below, A
    // holds 17.
    EXPECT_EQ(delta["unchanged"], before["queries"][0]["instances"].size() - 3);

    const TorvinResult table = runTorvin({"diff", a.string(), b.string()});
    EXPECT_EQ(table.exitCode, 1);
    EXPECT_NE(table.out.find("changed  VeltroSG_SystemBIOSElement  1     System BIOS     1.05 -> 1.07"),
              std::string::npos)
        << table.out;
    EXPECT_NE(table.out.find("680D353A -> 680D9999"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("BuildNumber"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("removed  VeltroSG_Vpd"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("2 changed, 1 added, 1 removed, 14 unchanged\n"), std::string::npos) << table.out;
}

// A cell of the delta is escaped as the query's table escapes it: a literal
// backslash sequence and the byte it spells stay apart, and no byte reaches
// the terminal.
TEST_F(Diff, CellsAreEscapedAsTheQueryTableEscapesThem) {
    // The first half is the four characters \x1B typed out, the second the real escape byte.
    // Escaping has to keep them apart: the typed backslash is doubled in the table, while the byte
    // becomes \x1B with a single one.
    json doc = before;
    setProperty(instanceNamed(doc, "DIMM 2"), "SerialNumber", "\\x1B[2J or \x1B[2J");
    const std::filesystem::path escaped = dir.writeText("escaped.json", doc.dump(2));
    const TorvinResult table = runTorvin({"diff", a.string(), escaped.string()});
    EXPECT_EQ(table.exitCode, 1) << table.err;
    EXPECT_NE(table.out.find("680D353A -> \\\\x1B[2J or \\x1B[2J"), std::string::npos) << table.out;
    // No raw escape byte may be left anywhere in the output, not just in the changed cell.
    EXPECT_EQ(table.out.find('\x1B'), std::string::npos) << table.out;
}

// Two instances of one identity (node 2 of this profile has two DASD
// backplanes of one name) are matched in order: swapping them is two changes.
TEST_F(Diff, InstancesOfOneIdentityAreMatchedInOrder) {
    json doc = documentOf(sampleProfile("vpd-two-node.json"));
    // Pointers into the document's array. They stay valid because the array is not resized before
    // the swap, which exchanges the contents and leaves both places where they are.
    std::vector<json*> backplanes;
    for (json& instance : doc["queries"][0]["instances"]) {
        for (const json& p : instance["properties"]) {
            if (p["name"] == "Name" && p["value"] == "Node 2: DASD BackPlane") backplanes.push_back(&instance);
        }
    }
    ASSERT_EQ(backplanes.size(), 2u);
    // Written before the swap, so x.json keeps the original order.
    const auto x = dir.writeText("x.json", doc.dump());
    std::swap(*backplanes[0], *backplanes[1]);
    const auto swapped = dir.writeText("swapped.json", doc.dump());
    // Two instances of one identity must not be taken for a difference when the order is the same.
    EXPECT_EQ(runTorvin({"diff", x.string(), x.string()}).exitCode, 0);
    const TorvinResult run = runTorvin({"diff", "--format", "json", x.string(), swapped.string()});
    ASSERT_EQ(run.exitCode, 1) << run.err;
    // Each position now holds the other backplane, so both pairs differ. Matching by content would
    // find no change, and treating them as unrelated would report additions and removals.
    EXPECT_EQ(run.json()["changed"].size(), 2u);
    EXPECT_EQ(run.json()["added"].size(), 0u);
}

// The server of B after its BMC stopped answering, as the run wrote it: the
// Vexa card's default version, the FRU devices gone, and the problems that say
// so; a second, whose query failed.
json withProblems(json doc, json problems) {
    doc["problems"] = std::move(problems);
    return doc;
}

// A run that could not read everything is no hardware change: diff names the
// input and what it could not read, marks the rows it makes unsure (a class
// a problem names; every row when a whole source or the query failed), and
// --strict refuses it.
TEST_F(Diff, AnInputWithProblemsIsNamedItsRowsMarkedAndStrictRefusesIt) {
    // `dead` is the sample server with the Vexa version set to the plug-in's default, which alone
    // gives one changed row of class VeltroSG_Vexa.
    json dead = before;
    for (json& instance : dead["queries"][0]["instances"]) {
        if (instance["class"] == "VeltroSG_Vexa") setProperty(instance, "Version", "1.3.11.37");
    }
    const json vexaProblem = {{"source", "VeltroSG_Vexa"},
                              {"reason", "the version 1.3.11.37 is the plug-in's default"}};
    // Adds the service changes too, so the delta also has BIOS and VPD rows. The problem names the
    // Vexa class alone, and those other rows must stay unmarked.
    const auto vexaOnly =
        dir.writeText("vexa.json", withProblems(afterService(dead), json::array({vexaProblem})).dump());
    // Here a whole source failed, which makes every row unsure. Without the service changes the
    // Vexa row is the only one, so the expected set holds just that class.
    const auto bmcDown = dir.writeText(
        "bmc.json",
        withProblems(dead,
                     json::array({{{"source", "BMC 10.0.0.1:623 as admin"}, {"reason", "cannot open"}}, vexaProblem}))
            .dump());
    // The failure is in the query's "error" and the list of problems stays empty; diff still has
    // to count it as one trouble. The instances are kept, so the service changes give rows to
    // mark.
    json failed = before;
    failed["queries"][0]["error"] = {{"status", 2}, {"text", "Not supported"}};
    const auto queryFailed = dir.writeText("failed.json", afterService(failed).dump());

    struct Case {
        std::filesystem::path b;
        std::size_t troubles;
        std::set<std::string> unsureClasses;  // the classes of the rows marked "b"
        bool everyRowMarked;
    };
    const std::vector<Case> cases{
        {vexaOnly, 1, {"VeltroSG_Vexa"}, false},
        {bmcDown, 2, {"VeltroSG_Vexa"}, true},
        {queryFailed, 1, {"VeltroSG_SystemBIOSElement", "VeltroSG_Vpd"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b.string());
        const TorvinResult run = runTorvin({"diff", "--format", "json", a.string(), c.b.string()});
        ASSERT_EQ(run.exitCode, 1) << run.err;
        const json delta = run.json();
        EXPECT_EQ(delta["problems"]["a"], json::array());
        ASSERT_EQ(delta["problems"]["b"].size(), c.troubles) << delta["problems"];
        std::set<std::string> marked;
        std::size_t rows = 0;
        for (const char* kind : {"changed", "added", "removed"}) {
            for (const json& row : delta[kind]) {
                ++rows;
                // Only B has problems, so a marked row names "b" alone. An unmarked row must have
                // an empty array and is accepted just in the case where a single class is unsure.
                if (row["incomplete"] == json::array({"b"})) {
                    marked.insert(row["class"].get<std::string>());
                } else {
                    EXPECT_FALSE(c.everyRowMarked) << row;
                    EXPECT_EQ(row["incomplete"], json::array()) << row;
                }
            }
        }
        // With no rows the loop above would check nothing.
        EXPECT_GT(rows, 0u);
        EXPECT_EQ(marked, c.unsureClasses);

        const TorvinResult table = runTorvin({"diff", a.string(), c.b.string()});
        EXPECT_EQ(table.exitCode, 1);
        // The warning has to be the first thing in the output, ahead of the rows it puts in doubt.
        EXPECT_EQ(table.out.rfind("B (" + c.b.string() + ") is incomplete: ", 0), 0u) << table.out;
        EXPECT_NE(table.out.find("Incomplete\n"), std::string::npos) << table.out;

        // The same input that compares with code 1 is refused with code 2 under `--strict`.
        // Standard output stays empty and the reason moves to standard error.
        const TorvinResult strict = runTorvin({"diff", "--strict", a.string(), c.b.string()});
        EXPECT_EQ(strict.exitCode, 2);
        EXPECT_EQ(strict.out, "");
        EXPECT_NE(strict.err.find("B (" + c.b.string() + ") is incomplete: "), std::string::npos) << strict.err;
    }
    // Without problems, --strict compares as diff does.
    EXPECT_EQ(runTorvin({"diff", "--strict", a.string(), b.string()}).exitCode, 1);
    EXPECT_EQ(runTorvin({"diff", a.string(), b.string()}).out.find("Incomplete"), std::string::npos);
}

// Input that is no torvin document or profile is trouble (exit 2, as diff
// has it), named with the file and where in it the fault is.
TEST_F(Diff, UnreadableInputIsTroubleNamingTheFault) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // The messages give the place as a path from the top: "$.queries[0].instances[0].class" is the
    // class of the first instance of the first query. 1e999 is valid JSON grammar but too large
    // for a double, so the parser refuses the text as a whole. The last row has a "format" key and
    // is taken for a profile, so its fault surfaces as the exit code of the query run on it.
    const std::vector<Case> cases = {
        {"NotJson", "queries: []", "not valid JSON"},
        {"ArrayAtTop", "[1, 2]", "neither a torvin document"},
        {"NeitherDocumentNorProfile", R"({"instances": []})", "neither a torvin document"},
        {"NoQuery", R"({"queries": []})", "$.queries: is empty"},
        {"QueryWithoutInstances", R"({"queries": [{"classes": []}]})", "$.queries[0]: has no \"instances\""},
        {"ClassNotAText", R"({"queries": [{"instances": [{"class": 7, "properties": []}]}]})",
         "$.queries[0].instances[0].class: is not a string"},
        {"PropertyValueAnObject",
         R"({"queries": [{"instances": [{"class": "C", "properties": [{"name": "Name", "value": {"x": 1}}]}]}]})",
         "$.queries[0].instances[0].properties[0].value: is not a string, number, boolean, null or array of numbers"},
        {"PropertyValueAnArrayOfTexts",
         R"({"queries": [{"instances": [{"class": "C", "properties": [{"name": "Codes", "value": ["10"]}]}]}]})",
         "$.queries[0].instances[0].properties[0].value: is not a string, number, boolean, null or array of numbers"},
        {"PropertyWithoutValue", R"({"queries": [{"instances": [{"class": "C", "properties": [{"name": "Name"}]}]}]})",
         "properties[0]: has no \"value\""},
        {"NumberBeyondDouble",
         R"({"queries": [{"instances": [{"class": "C", "properties": [{"name": "N", "value": 1e999}]}]}]})",
         "not valid JSON"},
        {"BadProfile", R"({"format": 99})", "the query exited with 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The faulty file is passed as B beside a good A, so the file named in the message can be
        // told from the one that is fine.
        const auto file = dir.writeText(std::string(c.name) + ".json", c.text);
        const TorvinResult run = runTorvin({"diff", a.string(), file.string()});
        EXPECT_EQ(run.exitCode, 2) << run.out;
        EXPECT_NE(run.err.find(file.string()), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // No partial delta may be printed, since a caller could take it for a result.
        EXPECT_EQ(run.out, "");
    }
    const TorvinResult missing = runTorvin({"diff", a.string(), (dir / "missing.json").string()});
    EXPECT_EQ(missing.exitCode, 2);
}

}  // namespace
}  // namespace spfw::test
