/*
 * Collects facts from a generated fleet with one Ansible play and checks them against torvin
 * itself and against the fleet's generator. The suite's setup writes the profiles and the
 * inventory and runs the inventory play once; the tests share that workspace and its results. The
 * drift tests run a second playbook in the same workspace and so draw on the fact cache the first
 * play filled. Expected values come from fleetServer and hostsBehind, which compute them again
 * from a server's index.
 */
#include <gtest/gtest.h>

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

constexpr int kHosts = 200;
constexpr int kForks = 30;
// Has to match the task's name in the playbook exactly, since hostResult and torvinSeconds find
// results by comparing it.
const char* const kCollectTask = "Firmware and parts (torvin)";

// How the facts name a CIM property: SourceNode source_node, FRUNumber
// fru_number, PrimaryBIOS primary_bios.
std::string factName(const std::string& property) {
    std::string out;
    for (std::size_t i = 0; i < property.size(); ++i) {
        // The cast matters: the cctype functions are undefined for negative char values.
        const auto at = [&](std::size_t k) { return static_cast<unsigned char>(property[k]); };
        const bool upper = std::isupper(at(i)) != 0;
        const bool afterLowerOrDigit = i > 0 && (std::islower(at(i - 1)) || std::isdigit(at(i - 1)));
        // True for the last capital of a run when a lower-case letter follows. In FRUNumber, the R
        // and the U are followed by capitals and get no underscore, but the N is followed by u,
        // which gives fru_number.
        const bool endsAcronym = i > 0 && std::isupper(at(i - 1)) && i + 1 < property.size() && std::islower(at(i + 1));
        if (upper && (afterLowerOrDigit || endsAcronym)) out += '_';
        out += static_cast<char>(std::tolower(at(i)));
    }
    return out;
}

// What torvin's document says of each instance, in the facts' form.
json asFacts(const json& instances) {
    // Keeps the order of the instances, because the comparison with the facts is between arrays
    // and so depends on order.
    json out = json::array();
    for (const json& instance : instances) {
        json facts = {{"class", instance["class"]}};
        for (const json& p : instance["properties"]) facts[factName(p["name"])] = p["value"];
        out.push_back(facts);
    }
    return out;
}

// Holds the workspace and the inventory run as statics, so that the costly play happens once for
// the suite and not once per test.
class InventoryPlay : public testing::Test {
protected:
    static void SetUpTestSuite() {
        workspace = std::make_unique<AnsibleWorkspace>(kForks);
        // Leaves inventoryRun null; SetUp then fails each test before its body could use it.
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
        // A profile torvin refuses: that host fails with torvin's message.
        const auto broken = *workspace / "profiles/broken.json";
        // This host is listed under [fleet] ahead of the [fleet:vars] section, so it gets the same
        // variables as the others and differs only in its profile.
        std::ofstream(broken) << R"({"format": 99})";
        inventory << "broken torvin_profile=" << broken.string() << "\n"
                  << "[fleet:vars]\nansible_connection=local\ntorvin_source=profile\ntorvin_executable=" << SPFW_TORVIN
                  << "\n";
        std::ofstream(*workspace / "hosts.ini") << inventory.str();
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
    // A fatal failure here makes GoogleTest skip the test's body.
    void SetUp() override { ASSERT_TRUE(workspace->ready()) << workspace->problem(); }

    // Runs the drift playbook and returns its JSON report. The name is passed without an
    // extension, and the playbook's files are read back as name.json and, in one test, name.csv;
    // each caller uses its own name so that reports stay apart. The run itself is kept in last for
    // checks on single tasks.
    json drift(const std::vector<std::string>& extraVars, const std::string& name) const {
        std::vector<std::string> args{"-e", "torvin_report=" + (*workspace / name).string()};
        args.insert(args.end(), extraVars.begin(), extraVars.end());
        last = workspace->play("torvin.fleet.drift", *workspace / "hosts.ini", args);
        std::cout << "[fleet] drift play: " << last.seconds << " s wall\n";
        return json::parse(readFile(*workspace / (name + ".json")));
    }

    static std::unique_ptr<AnsibleWorkspace> workspace;
    static std::unique_ptr<PlaybookRun> inventoryRun;
    mutable PlaybookRun last;
};

std::unique_ptr<AnsibleWorkspace> InventoryPlay::workspace;
std::unique_ptr<PlaybookRun> InventoryPlay::inventoryRun;

// Asks torvin directly about the same profile the play used and expects the same instances, then
// checks a few named facts against the generator's values. Only the runTorvin call is timed, so
// the printed sum compares with the play's.
TEST_F(InventoryPlay, EveryHostsFactsAreWhatTorvinDeliversForItsProfile) {
    double torvinSeconds = 0;
    for (int i = 1; i <= kHosts; ++i) {
        const FleetServer server = fleetServer(i);
        SCOPED_TRACE(server.host);
        const auto file = *workspace / ("out/" + server.host + ".json");
        ASSERT_TRUE(std::filesystem::exists(file)) << inventoryRun->hostResult(kCollectTask, server.host);
        const json facts = json::parse(readFile(file));

        const auto start = std::chrono::steady_clock::now();
        const auto query = runTorvin(
            {"query", "--profile", (*workspace / ("profiles/" + server.host + ".json")).string(), "--format", "json"});
        torvinSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_EQ(query.exitCode, 0) << query.err;
        EXPECT_EQ(facts["instances"], asFacts(query.json()["queries"][0]["instances"]));

        // What a playbook writes without filters.
        EXPECT_EQ(facts["bios"]["version"], server.bios);
        // The generator holds this level as an int while the facts hold text, hence to_string.
        EXPECT_EQ(facts["sp_main"]["version"], std::to_string(server.spMain));
        ASSERT_EQ(facts["dimms"].size(), static_cast<std::size_t>(server.dimms));
        for (int d = 0; d < server.dimms; ++d) EXPECT_EQ(facts["dimms"][d]["name"], "DIMM " + std::to_string(d + 1));
        EXPECT_EQ(facts["power_supplies"].size(), 2u);
        EXPECT_EQ(facts["problems"], json::array());
    }
    std::cout << "[fleet] torvin alone, the same " << kHosts << " profiles one after another: " << torvinSeconds
              << " s\n";
}

TEST_F(InventoryPlay, AHostWhoseTorvinFailsFailsWithItsMessage) {
    EXPECT_EQ(inventoryRun->result.exitCode, 2) << "ansible-playbook: 2 when hosts failed";
    const json broken = inventoryRun->hostResult(kCollectTask, "broken");
    EXPECT_EQ(broken["failed"], true) << broken;
    EXPECT_NE(broken["msg"].get<std::string>().find("unsupported format version"), std::string::npos) << broken;
    EXPECT_FALSE(broken.contains("ansible_facts")) << broken;
    EXPECT_FALSE(std::filesystem::exists(*workspace / "out/broken.json"));
    const json stats = inventoryRun->output["stats"];
    for (const auto& [host, counts] : stats.items()) {
        // Exactly one failure for the broken host and none for the others, so one bad profile must
        // not spoil its neighbours.
        EXPECT_EQ(counts["failures"], host == "broken" ? 1 : 0) << host;
    }
}

// With no baseline given, the most common version of a component is its baseline. Of 200 hosts, 20
// are behind on the BIOS and 12 on the SP firmware; host073 is both, so 31 names are expected. The
// broken host has no facts and is reported as missing instead.
TEST_F(InventoryPlay, DriftNamesExactlyTheHostsBehindTheMostCommonVersions) {
    const json report = drift({}, "drift");
    const std::set<std::string> expected = hostsBehind(kHosts);
    EXPECT_EQ(report["hosts_behind"].get<std::set<std::string>>(), expected);
    EXPECT_EQ(report["missing"], json::array({"broken"}));
    // The cache held every good host's facts: none was asked again.
    for (int i = 1; i <= kHosts; ++i) {
        const json collect = last.hostResult("Collect where the fact cache holds nothing", fleetServer(i).host);
        EXPECT_EQ(collect["skipped"], true) << collect;
    }
    for (const json& component : report["components"]) {
        if (component["name"] != "System BIOS") continue;
        EXPECT_EQ(component["baseline"], kCurrentBios);
        EXPECT_EQ(component["baseline_from"], "most common");
        // Hosts on 1.10 must count as ahead of 1.07, and all of them must be listed.
        EXPECT_EQ(component["ahead"].size(), component["versions"][kNewBios].size());
    }

    // The CSV: one row per host and versioned component.
    std::istringstream csv(readFile(*workspace / "drift.csv"));
    std::string line;
    std::getline(csv, line);
    // getline strips only the LF, so the CR of the header's line end is still there.
    EXPECT_EQ(line, "host,class,node,name,version,baseline,status\r");
    std::set<std::string> behindInCsv;
    std::size_t biosRows = 0;
    while (std::getline(csv, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // CSV rows end in CR LF
        if (line.find(",VeltroSG_SystemBIOSElement,1,System BIOS,") != std::string::npos) ++biosRows;
        // The suffix ",behind" is 7 characters long; the size test keeps the subtraction from
        // wrapping on shorter lines. A host behind on two components has two such rows, and the
        // set keeps its name once.
        if (line.size() > 7 && line.compare(line.size() - 7, 7, ",behind") == 0)
            behindInCsv.insert(line.substr(0, line.find(',')));
    }
    // One BIOS row per good host; the broken host adds none.
    EXPECT_EQ(biosRows, static_cast<std::size_t>(kHosts));
    EXPECT_EQ(behindInCsv, expected);
}

TEST_F(InventoryPlay, DriftHoldsTheHostsToAGivenBaseline) {
    // Passed as JSON so that the variable arrives as a dictionary, not as text.
    const json report = drift({"-e", R"({"torvin_baseline": {"System BIOS": "1.10"}})"}, "drift-baseline");
    // Starts from the hosts behind by the usual rule, because SP firmware is given no baseline
    // here and is still judged by the most common version. That keeps host107, which has BIOS 1.10
    // but old SP firmware; the loop then adds every host whose BIOS is not 1.10.
    std::set<std::string> expected = hostsBehind(kHosts);
    for (int i = 1; i <= kHosts; ++i) {
        if (fleetServer(i).bios != kNewBios) expected.insert(fleetServer(i).host);
    }
    EXPECT_EQ(report["hosts_behind"].get<std::set<std::string>>(), expected);
}

TEST_F(InventoryPlay, AnsibleDocShowsTheModules) {
    for (const char* module : {"torvin.fleet.torvin_facts", "torvin.fleet.firmware_drift"}) {
        // Goes through the workspace, since its configuration is what lets ansible-doc find the
        // installed collection.
        const auto doc = workspace->run({SPFW_ANSIBLE_DOC, module});
        EXPECT_EQ(doc.exitCode, 0) << doc.err;
        for (const char* part : {"OPTIONS", "EXAMPLES:", "RETURN VALUES:"}) {
            EXPECT_NE(doc.out.find(part), std::string::npos) << module << " has no " << part << "\n" << doc.out;
        }
    }
    EXPECT_NE(workspace->run({SPFW_ANSIBLE_DOC, "torvin.fleet.torvin_facts"}).out.find("bmc_password"),
              std::string::npos);
}

}  // namespace
}  // namespace spfw::test
