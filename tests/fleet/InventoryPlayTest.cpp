/*
 * Plays an Ansible collection against a generated fleet and checks the files, facts, drift reports
 * and CSV exports that come out. The suite's set-up writes one profile per host and an inventory,
 * then runs the inventory play once. The tests share that workspace and its result: the drift
 * tests read the fact cache the play filled, and the export tests read its CSV. Expected values
 * are recomputed from fleetServer() and hostsBehind() rather than stored. Two extra hosts,
 * twotapes and broken, cover a mixed component and a failing host.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "AnsibleWorkspace.h"
#include "FleetProfiles.h"

namespace spfw::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr int kHosts = 200;
constexpr int kForks = 30;
// hostResult() and torvinSeconds() look tasks up by exact name, so this text must equal the task's
// name in the playbook.
const char* const kCollectTask = "Firmware and parts (torvin)";

// How the facts name a CIM property: SourceNode source_node, FRUNumber
// fru_number, PrimaryBIOS primary_bios.
std::string factName(const std::string& property) {
    std::string out;
    for (std::size_t i = 0; i < property.size(); ++i) {
        // The cast matters: the ctype functions are undefined for negative char values.
        const auto at = [&](std::size_t k) { return static_cast<unsigned char>(property[k]); };
        const bool upper = std::isupper(at(i)) != 0;
        // Marks a new word after a lower-case letter or digit: the N of SourceNode and the B of
        // PrimaryBIOS.
        const bool afterLowerOrDigit = i > 0 && (std::islower(at(i - 1)) || std::isdigit(at(i - 1)));
        // Marks the last capital of a run when a lower-case letter follows. In FRUNumber the N
        // comes after U and before u, giving fru_number. The I, O and S of PrimaryBIOS have no
        // lower-case letter after them, so they stay together.
        const bool endsAcronym = i > 0 && std::isupper(at(i - 1)) && i + 1 < property.size() && std::islower(at(i + 1));
        if (upper && (afterLowerOrDigit || endsAcronym)) out += '_';
        out += static_cast<char>(std::tolower(at(i)));
    }
    return out;
}

// The workspace and the first play are static because they are costly: set up once, then used by
// each test. Tests that write reports use their own file names in the shared folder.
class InventoryPlay : public testing::Test {
protected:
    static void SetUpTestSuite() {
        workspace = std::make_unique<AnsibleWorkspace>(kForks);
        // A fatal assertion here would not say which test it concerns; SetUp() reports the problem
        // in each test, and inventoryRun stays null.
        if (!workspace->ready()) return;
        std::filesystem::create_directories(*workspace / "profiles");
        std::ostringstream inventory;
        inventory << "[fleet]\n";
        for (int i = 1; i <= kHosts; ++i) {
            const FleetServer server = fleetServer(i);
            const auto profile = *workspace / ("profiles/" + server.host + ".json");
            std::ofstream(profile) << server.profile.dump(1);
            inventory << server.host << " torvin_profile=" << profile.string() << "\n";
        }
        // Two tape drives of one model, one behind: both count.
        json twoTapes = fleetServer(1).profile;
        // Both device IDs name the same model and differ in revision, 0100 against 0123, and in
        // serial number. The raw string keeps the doubled backslashes, which JSON then reads as
        // single ones.
        twoTapes["host"]["classes"]["VeltroSG_TapeDrive"] = json::parse(R"([
            {"DeviceID": "USBSTOR\\SEQUENTIAL&VEN_ACME&PROD_TAPE9&REV_0100\\00000001"},
            {"DeviceID": "USBSTOR\\SEQUENTIAL&VEN_ACME&PROD_TAPE9&REV_0123\\00000002"}])");
        std::ofstream(*workspace / "profiles/twotapes.json") << twoTapes.dump(1);
        inventory << "twotapes torvin_profile=" << (*workspace / "profiles/twotapes.json").string() << "\n";
        // A profile torvin refuses: that host fails with torvin's message.
        const auto broken = *workspace / "profiles/broken.json";
        // This host stays in the inventory on purpose, so the play as a whole ends with a failure
        // while the other hosts deliver.
        std::ofstream(broken) << R"({"format": 99})";
        inventory << "broken torvin_profile=" << broken.string() << "\n"
                  << "[fleet:vars]\nansible_connection=local\ntorvin_source=profile\ntorvin_executable=" << SPFW_TORVIN
                  << "\n";
        std::ofstream(*workspace / "hosts.ini") << inventory.str();
        // Runs after the profiles and hosts.ini are written. It also leaves the cached facts and
        // out.csv that later tests read.
        inventoryRun = std::make_unique<PlaybookRun>(workspace->play(
            "torvin.fleet.inventory", *workspace / "hosts.ini", {"-e", "torvin_out=" + (*workspace / "out").string()}));
        std::cout << "[fleet] inventory play of " << kHosts << " hosts, " << kForks
                  << " forks: " << inventoryRun->seconds << " s wall, torvin "
                  << inventoryRun->torvinSeconds(kCollectTask) << " s added up over the hosts\n";
    }
    static void TearDownTestSuite() {
        inventoryRun.reset();
        workspace.reset();
    }
    // A fatal failure in SetUp() keeps the test body from running, so the tests may use workspace
    // and inventoryRun without checking them.
    void SetUp() override { ASSERT_TRUE(workspace->ready()) << workspace->problem(); }

    // Plays the drift playbook with a report path of its own and returns the parsed report. The
    // playbook is given the path without an extension and the report is read from name.json, with
    // a CSV beside it. The play itself stays in last, for tests that look at single task results.
    json drift(const std::vector<std::string>& extraVars, const std::string& name) const {
        std::vector<std::string> args{"-e", "torvin_report=" + (*workspace / name).string()};
        args.insert(args.end(), extraVars.begin(), extraVars.end());
        last = workspace->play("torvin.fleet.drift", *workspace / "hosts.ini", args);
        std::cout << "[fleet] drift play: " << last.seconds << " s wall\n";
        return json::parse(readFile(*workspace / (name + ".json")));
    }

    static std::unique_ptr<AnsibleWorkspace> workspace;
    static std::unique_ptr<PlaybookRun> inventoryRun;
    // Mutable because drift() is const yet has to keep its play.
    mutable PlaybookRun last;
};

std::unique_ptr<AnsibleWorkspace> InventoryPlay::workspace;
std::unique_ptr<PlaybookRun> InventoryPlay::inventoryRun;

// Each host's file is torvin's own document of it (without the log and the
// run's time), so torvin diff compares two of them; the facts carry every
// instance with ISO 8601 dates, snake_case keys and trimmed texts.
TEST_F(InventoryPlay, EveryHostsFileIsTorvinsDocumentAndItsFactsAreClean) {
    double torvinSeconds = 0;
    for (int i = 1; i <= kHosts; ++i) {
        const FleetServer server = fleetServer(i);
        SCOPED_TRACE(server.host);
        const auto file = *workspace / ("out/" + server.host + ".json");
        // On a missing file the message shows the host's task result, which holds the reason.
        ASSERT_TRUE(std::filesystem::exists(file)) << inventoryRun->hostResult(kCollectTask, server.host);
        const json document = json::parse(readFile(file));

        const auto start = std::chrono::steady_clock::now();
        // Asks torvin directly about the same profile, so the file is compared with a fresh answer
        // instead of a stored one. The time is added up to compare a serial run with the play.
        const auto query = runTorvin(
            {"query", "--profile", (*workspace / ("profiles/" + server.host + ".json")).string(), "--format", "json"});
        torvinSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_EQ(query.exitCode, 0) << query.err;
        EXPECT_EQ(document["queries"], query.json()["queries"]);
        EXPECT_FALSE(document.contains("log"));
        EXPECT_FALSE(document["source"].contains("time"));

        const json facts = inventoryRun->hostResult(kCollectTask, server.host)["ansible_facts"]["firmware"];
        EXPECT_EQ(facts["bios"]["version"], server.bios);
        EXPECT_EQ(facts["bios"]["release_date"], "2010-03-29T00:00:00+00:00");
        // The fact is a text while the generator holds a number, hence the conversion.
        EXPECT_EQ(facts["sp_main"]["version"], std::to_string(server.spMain));
        ASSERT_EQ(facts["dimms"].size(), static_cast<std::size_t>(server.dimms));
        for (int d = 0; d < server.dimms; ++d) EXPECT_EQ(facts["dimms"][d]["name"], "DIMM " + std::to_string(d + 1));
        EXPECT_EQ(facts["power_supplies"].size(), 2u);
        EXPECT_EQ(facts["problems"], json::array());
        EXPECT_TRUE(facts["source"].contains("torvin_version")) << facts["source"];
        for (const json& instance : facts["instances"]) {
            for (const auto& [key, value] : instance.items()) {
                // factName() leaves a snake_case key as it is, so any difference shows a key that
                // was not converted: serialNumber would come back as serial_number.
                EXPECT_EQ(key, factName(key)) << "not snake_case";
                if (!value.is_string()) continue;
                const std::string text = value.get<std::string>();
                // Empty texts pass. Otherwise the first and last characters must sort after the
                // space, which rules out blanks, tabs and line ends at either edge.
                EXPECT_TRUE(text.empty() || (text.front() > ' ' && text.back() > ' ')) << key << ": \"" << text << '"';
            }
        }
    }
    const auto diff =
        runTorvin({"diff", (*workspace / "out/host001.json").string(), (*workspace / "out/host002.json").string()});
    // The two servers must differ: host001 has 2 DIMMs and host002 has 3, and their serial numbers
    // are their own. The test expects exit code 1 for that.
    EXPECT_EQ(diff.exitCode, 1) << diff.err;
    std::cout << "[fleet] torvin alone, the same " << kHosts << " profiles one after another: " << torvinSeconds
              << " s\n";
}

// Run again under the free strategy, with nothing changed: every host ok,
// none changed, each file written by its own host's task.
TEST_F(InventoryPlay, ARunUnderTheFreeStrategyWithNothingChangedChangesNothing) {
    // Writes to the same torvin_out as the suite's play; with another folder every file would be
    // new and count as changed.
    const PlaybookRun again =
        workspace->play("torvin.fleet.inventory", *workspace / "hosts.ini",
                        {"-e", "torvin_out=" + (*workspace / "out").string()}, {"ANSIBLE_STRATEGY=free"});
    std::cout << "[fleet] inventory play again, strategy free: " << again.seconds << " s wall\n";
    for (int i = 1; i <= kHosts; ++i) {
        const std::string host = fleetServer(i).host;
        const json result = again.hostResult(kCollectTask, host);
        EXPECT_EQ(result["changed"], false) << host << result;
        // The default covers a result without a "failed" key.
        EXPECT_NE(result.value("failed", false), true) << host << result;
    }
    // The statistics also list twotapes and broken, which the loop above leaves out.
    for (const auto& [host, counts] : again.output["stats"].items()) {
        EXPECT_EQ(counts["changed"], 0) << host;
    }
    // The export of the fleet: one row per instance of every host.
    std::istringstream csv(readFile(*workspace / "out.csv"));
    std::string heading;
    std::getline(csv, heading);
    // getline removes the line feed alone, so the carriage return of the CSV line end is still
    // there.
    EXPECT_EQ(heading,
              "host,class,node,name,id,kind,version,build_number,manufacturer,release_date,part_number,"
              "fru_number,serial_number,product_name,torvin_version\r");
    std::size_t biosRows = 0;
    for (std::string line; std::getline(csv, line);) {
        // The leading comma ties the match to whole cells after the host column: class, node, then
        // name.
        if (line.find(",VeltroSG_SystemBIOSElement,1,System BIOS,") != std::string::npos) ++biosRows;
    }
    // One more than the generated hosts, for twotapes. The broken host has no facts and so no row.
    EXPECT_EQ(biosRows, static_cast<std::size_t>(kHosts) + 1);
}

TEST_F(InventoryPlay, AHostWhoseTorvinFailsFailsWithItsMessage) {
    EXPECT_EQ(inventoryRun->result.exitCode, 2) << "ansible-playbook: 2 when hosts failed";
    const json broken = inventoryRun->hostResult(kCollectTask, "broken");
    EXPECT_EQ(broken["failed"], true) << broken;
    // Looks for part of the message, so wording around it may change.
    EXPECT_NE(broken["msg"].get<std::string>().find("unsupported format version"), std::string::npos) << broken;
    EXPECT_FALSE(broken.contains("ansible_facts")) << broken;
    EXPECT_FALSE(std::filesystem::exists(*workspace / "out/broken.json"));
    const json stats = inventoryRun->output["stats"];
    for (const auto& [host, counts] : stats.items()) {
        // Exactly one failure on broken and none elsewhere: a bad host must not pull others down
        // with it.
        EXPECT_EQ(counts["failures"], host == "broken" ? 1 : 0) << host;
    }
}

TEST_F(InventoryPlay, DriftNamesExactlyTheHostsBehindTheMostCommonVersions) {
    const json report = drift({}, "drift");
    std::set<std::string> expected = hostsBehind(kHosts);
    // twotapes copies host001, whose BIOS and SP firmware are current, so its older tape drive
    // alone puts it on the list.
    expected.insert("twotapes");
    EXPECT_EQ(report["hosts_behind"].get<std::set<std::string>>(), expected);
    EXPECT_EQ(report["missing"], json::array({"broken"}));
    // Guards the loop below, which would check nothing if the report had no tape component.
    bool tapeSeen = false;
    for (const json& component : report["components"]) {
        if (component["class"] != "VeltroSG_USBTapeFirmwareElement") continue;
        tapeSeen = true;
        EXPECT_EQ(component["behind"], json::array({"twotapes"})) << component;
    }
    EXPECT_TRUE(tapeSeen);
    // The diagnostics firmware has an empty Version: its build number counts.
    EXPECT_TRUE(std::any_of(report["components"].begin(), report["components"].end(),
                            [](const json& c) { return c["class"] == "VeltroSG_DiagnosticVPD"; }));
    // The cache held every good host's facts: none was asked again.
    for (int i = 1; i <= kHosts; ++i) {
        const json collect = last.hostResult("Collect where the fact cache holds nothing", fleetServer(i).host);
        EXPECT_EQ(collect["skipped"], true) << collect;
    }
    for (const json& component : report["components"]) {
        if (component["name"] != "System BIOS") continue;
        // Of 201 reporting hosts, 20 run 1.05 and 8 run 1.10. The other 173, twotapes among them,
        // make 1.07 the most common.
        EXPECT_EQ(component["baseline"], kCurrentBios);
        EXPECT_EQ(component["baseline_from"], "most common");
        // Version 1.10 must count as newer than 1.07, so the hosts grouped under it are the ones
        // ahead.
        EXPECT_EQ(component["ahead"].size(), component["versions"][kNewBios].size());
    }

    // The CSV: one row per host and versioned component.
    std::istringstream csv(readFile(*workspace / "drift.csv"));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "host,class,node,name,version,baseline,status,id\r");
    // A set, because a host can have several rows behind: host073 is behind on both BIOS and SP
    // firmware.
    std::set<std::string> behindInCsv;
    std::size_t biosRows = 0;
    while (std::getline(csv, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // CSV rows end in CR LF
        if (line.find(",VeltroSG_SystemBIOSElement,1,System BIOS,") != std::string::npos) ++biosRows;
        // The host is the first cell, so it ends at the first comma.
        if (line.find(",behind,") != std::string::npos) behindInCsv.insert(line.substr(0, line.find(',')));
    }
    EXPECT_EQ(biosRows, static_cast<std::size_t>(kHosts) + 1);
    EXPECT_EQ(behindInCsv, expected);
}

// A baseline is a text: YAML's 1.10 is the number 1.1, another version, and
// a misspelt name would hold nothing; both fail the play, saying why.
TEST_F(InventoryPlay, DriftRefusesANumericOrUnknownBaseline) {
    struct Case {
        const char* baseline;
        const char* says;
    };
    // The baselines are passed as JSON, which keeps the types: 1.10 without quotes arrives as a
    // float and 3 as an int, while the misspelt name comes with a proper text.
    for (const Case& c : {Case{R"({"torvin_baseline": {"System BIOS": 1.10}})", "is a float, not a version text"},
                          Case{R"({"torvin_baseline": {"System BIOS": 3}})", "is a int, not a version text"},
                          Case{R"({"torvin_baseline": {"Sytem BIOS": "1.10"}})", "names no component or class"}}) {
        SCOPED_TRACE(c.baseline);
        // Removed before each case, so that the check at the end speaks of this play and not of an
        // earlier file.
        std::filesystem::remove(*workspace / "drift-bad.json");
        last = workspace->play("torvin.fleet.drift", *workspace / "hosts.ini",
                               {"-e", "torvin_report=" + (*workspace / "drift-bad").string(), "-e", c.baseline});
        // The grouping task reports under localhost, not under the fleet's hosts.
        const json result = last.hostResult("Group the hosts by version", "localhost");
        EXPECT_EQ(result["failed"], true) << result;
        EXPECT_NE(result.value("msg", "").find(c.says), std::string::npos) << result;
        EXPECT_FALSE(std::filesystem::exists(*workspace / "drift-bad.json"));
    }
}

TEST_F(InventoryPlay, DriftHoldsTheHostsToAGivenBaseline) {
    const json report = drift({"-e", R"({"torvin_baseline": {"System BIOS": "1.10"}})"}, "drift-baseline");
    std::set<std::string> expected = hostsBehind(kHosts);
    expected.insert("twotapes");
    for (int i = 1; i <= kHosts; ++i) {
        // With 1.10 as baseline, each host on another BIOS release is behind. host007 runs 1.10
        // and is not added, whereas host107 is already expected for its old SP firmware. The
        // baseline names the BIOS alone, so the other components are still held to their most
        // common version.
        if (fleetServer(i).bios != kNewBios) expected.insert(fleetServer(i).host);
    }
    // Check mode makes the same report and says whether the files would change.
    const PlaybookRun check =
        workspace->play("torvin.fleet.drift", *workspace / "hosts.ini",
                        {"--check", "-e", "torvin_report=" + (*workspace / "drift-baseline").string(), "-e",
                         R"({"torvin_baseline": {"System BIOS": "1.10"}})"});
    // Holds because drift() above has just written the same report, to the same path and with the
    // same baseline.
    EXPECT_EQ(check.hostResult("Group the hosts by version", "localhost")["changed"], false);
    EXPECT_EQ(report["hosts_behind"].get<std::set<std::string>>(), expected);
}

// The second plug-in's BIOS identity ("BIOS", InstanceID bios) is a
// component of its own, compared by its VersionString: held to the most
// common release or to a baseline given by its name, which leaves the first
// plug-in's "System BIOS" to its own; the export has its row on every host.
TEST_F(InventoryPlay, TheBiosIdentityOfTheSecondPluginDriftsAndIsExported) {
    // The whole BIOS text; built piece by piece for GCC 12's -Wrestrict.
    const auto identity = [](const std::string& release) {
        std::string text = "-[D6E150AUS-";
        text += release;
        text += "]-";
        return text;
    };
    // Each case pairs the extra arguments with the baseline the report should name, where it came
    // from, and the release used to work out the expected hosts.
    struct Case {
        const char* what;
        std::vector<std::string> extraVars;
        std::string baseline;
        const char* baselineFrom;
        const char* release;  // the baseline's release
    };
    const std::vector<Case> cases{
        {"most common", {}, identity(kCurrentBios), "most common", kCurrentBios},
        {"given by name",
         {"-e", json{{"torvin_baseline", json{{"BIOS", identity(kNewBios)}}}}.dump()},
         identity(kNewBios),
         "given",
         kNewBios},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const json report = drift(c.extraVars, "drift-identity");
        // The releases in order; twotapes is host001's server.
        const auto rank = [](const std::string& release) {
            // An explicit order of the fleet's three releases, independent of the version
            // comparison under test. Anything but the old and current release ranks highest.
            return release == kOldBios ? 0 : release == kCurrentBios ? 1 : 2;
        };
        std::set<std::string> behind, ahead;
        // Index 0 stands for twotapes, which takes the BIOS of server 1. Against 1.07 this gives
        // 20 hosts behind and 8 ahead; against 1.10 it gives 193 behind and none ahead.
        for (int i = 0; i <= kHosts; ++i) {
            const std::string host = i == 0 ? "twotapes" : fleetServer(i).host;
            const std::string bios = fleetServer(i == 0 ? 1 : i).bios;
            if (rank(bios) < rank(c.release)) behind.insert(host);
            if (rank(bios) > rank(c.release)) ahead.insert(host);
        }
        std::size_t seen = 0;
        for (const json& component : report["components"]) {
            if (component["name"] == "System BIOS") {
                // Checked in both cases: a baseline given for "BIOS" must not carry over to
                // "System BIOS".
                EXPECT_EQ(component["baseline_from"], "most common");
            }
            // Class and name are both needed to pick the component, since other identities may
            // share the class.
            if (component["class"] != "Torvin_SoftwareIdentity" || component["name"] != "BIOS") continue;
            ++seen;
            EXPECT_EQ(component["node"], "");
            EXPECT_EQ(component["baseline"], c.baseline);
            EXPECT_EQ(component["baseline_from"], c.baselineFrom);
            EXPECT_EQ(component["behind"].get<std::set<std::string>>(), behind);
            EXPECT_EQ(component["ahead"].get<std::set<std::string>>(), ahead);
            EXPECT_EQ(component["instances"].size(), static_cast<std::size_t>(kHosts) + 1);
            for (const json& instance : component["instances"]) EXPECT_EQ(instance["id"], "bios") << instance;
        }
        // Exactly one component: none would have skipped the checks above, and two would mean the
        // hosts were split.
        EXPECT_EQ(seen, 1u);
    }

    // The export: the identity's row on every host that delivered, its
    // version as the BIOS reports it (a text, no formula: no quote).
    std::istringstream csv(readFile(*workspace / "out.csv"));
    std::set<std::string> exported;
    for (std::string line; std::getline(csv, line);) {
        // The two commas in a row are the empty node cell. The pattern stops before the release,
        // so it matches every BIOS level, and its position is the length of the host cell in front
        // of it.
        const auto at = line.find(",Torvin_SoftwareIdentity,,BIOS,bios,firmware,-[D6E150AUS-");
        if (at == std::string::npos) continue;
        const std::string host = line.substr(0, at);
        exported.insert(host);
        // Drops the four letters of "host": host007 leaves "007", which is server 7. twotapes has
        // no number and maps to server 1.
        const FleetServer server = host == "twotapes" ? fleetServer(1) : fleetServer(std::stoi(host.substr(4)));
        std::string cells = ",firmware,";
        cells += identity(server.bios);
        // The empty cell after the version is the build number; manufacturer and release date
        // follow.
        cells += ",,Veltro,2010-03-29T00:00:00+00:00,";
        EXPECT_NE(line.find(cells), std::string::npos) << line;
    }
    // Counts distinct hosts, so a duplicate row cannot make up for a missing one.
    EXPECT_EQ(exported.size(), static_cast<std::size_t>(kHosts) + 1);
    EXPECT_TRUE(exported.count("twotapes"));
    EXPECT_FALSE(exported.count("broken"));
}

TEST_F(InventoryPlay, AnsibleDocShowsTheModules) {
    for (const char* module :
         {"torvin.fleet.torvin_facts", "torvin.fleet.firmware_drift", "torvin.fleet.firmware_export"}) {
        // run() uses the workspace's configuration, whose collections path is where the modules
        // were installed.
        const auto doc = workspace->run({SPFW_ANSIBLE_DOC, module});
        EXPECT_EQ(doc.exitCode, 0) << doc.err;
        // Section headings and the check_mode attribute show that the documentation was parsed and
        // rendered, not merely found.
        for (const char* part : {"OPTIONS", "ATTRIBUTES:", "check_mode", "EXAMPLES:", "RETURN VALUES:"}) {
            EXPECT_NE(doc.out.find(part), std::string::npos) << module << " has no " << part << "\n" << doc.out;
        }
    }
    const std::string facts = workspace->run({SPFW_ANSIBLE_DOC, "torvin.fleet.torvin_facts"}).out;
    // Two options are checked by name, so that dropping either from the documentation is noticed.
    EXPECT_NE(facts.find("bmc_password"), std::string::npos);
    EXPECT_NE(facts.find("timeout"), std::string::npos);
}

// ansible-lint finds nothing in the collection's folder, galaxy.yml among
// it (the installed copy has none), with the collection installed so that
// the playbooks' modules resolve.
TEST_F(InventoryPlay, AnsibleLintIsCleanOnTheCollection) {
    const fs::path source = *workspace / "lint/torvin-fleet";
    // fs::copy creates the target folder itself but not its parents.
    fs::create_directories(source.parent_path());
    fs::copy(SPFW_COLLECTION_DIR, source, fs::copy_options::recursive);
    ASSERT_TRUE(fs::exists(source / "galaxy.yml"));
    // The shell is there for the cd, which makes the copied collection the folder that gets
    // linted. The inner env adds the collections path on top of the settings run() already passes.
    const auto lint = workspace->run({"/usr/bin/env", "ANSIBLE_COLLECTIONS_PATH=" + (*workspace / "collections").string(),
                                      "/bin/sh", "-c", "cd " + source.string() + " && " SPFW_ANSIBLE_LINT " --offline --nocolor"});
    EXPECT_EQ(lint.exitCode, 0) << lint.out << lint.err;
}

}  // namespace
}  // namespace spfw::test
