// What an inventory's values can do through the modules: nothing a host
// variable holds becomes an option of torvin, and nothing a host reports
// becomes a formula in the drift CSV or the export, while plain texts reach
// both as the host reported them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "AnsibleWorkspace.h"

namespace spfw::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const std::string kProfile = std::string(SPFW_PROFILES_DIR) + "/default.json";

TEST(ModuleInput, TorvinFactsRefusesValuesThatTorvinWouldTakeForOptions) {
    const AnsibleWorkspace workspace(1);
    ASSERT_TRUE(workspace.ready()) << workspace.problem();
    const std::string written = (workspace / "written-by-torvin.log").string();
    // Each task's module arguments; every one but the first must fail
    // without torvin writing or loading what the value names.
    const std::vector<std::pair<std::string, json>> tasks = {
        {"classes after --", {{"source", "profile"}, {"profile", kProfile}, {"classes", {"bios"}}}},
        {"a log in the classes",
         {{"source", "profile"}, {"profile", kProfile}, {"classes", {"bios", "--log=" + written}}}},
        {"a plug-in in the classes",
         {{"source", "profile"}, {"profile", kProfile}, {"classes", {"--plugin=" + written}}}},
        {"an option as the dump", {{"source", "dump"}, {"dump", "--log=" + written}}},
        {"an option as the profile", {{"source", "profile"}, {"profile", "--log=" + written}}},
        {"an option as the BMC",
         {{"source", "bmc"},
          {"profile", kProfile},
          {"bmc", "--log=" + written},
          {"bmc_user", "u"},
          {"bmc_password", "p"}}},
        {"an option as the BMC user",
         {{"source", "bmc"},
          {"profile", kProfile},
          {"bmc", "127.0.0.1:1"},
          {"bmc_user", "--log=" + written},
          {"bmc_password", "p"}}},
    };
    json play = {{"hosts", "localhost"}, {"gather_facts", false}, {"tasks", json::array()}};
    for (const auto& [name, args] : tasks) {
        json moduleArgs = args;
        moduleArgs["torvin"] = SPFW_TORVIN;
        play["tasks"].push_back({{"name", name}, {"torvin.fleet.torvin_facts", moduleArgs}, {"ignore_errors", true}});
    }
    std::ofstream(workspace / "inject.yml") << json::array({play}).dump(1);
    std::ofstream(workspace / "hosts.ini") << "localhost ansible_connection=local\n";
    const PlaybookRun run = workspace.play((workspace / "inject.yml").string(), workspace / "hosts.ini");

    const json ok = run.hostResult(tasks[0].first, "localhost");
    EXPECT_FALSE(ok.value("failed", false)) << ok.dump(1);
    ASSERT_TRUE(ok.contains("cmd")) << ok.dump(1);
    EXPECT_EQ(ok["cmd"][ok["cmd"].size() - 2], "--") << ok["cmd"].dump();
    EXPECT_EQ(ok["ansible_facts"]["firmware"]["bios"]["version"], "1.05");
    for (std::size_t i = 1; i < tasks.size(); ++i) {
        SCOPED_TRACE(tasks[i].first);
        const json result = run.hostResult(tasks[i].first, "localhost");
        EXPECT_TRUE(result.value("failed", false)) << result.dump(1);
        EXPECT_NE(result.value("msg", "").find("begins with \"-\""), std::string::npos) << result.dump(1);
        EXPECT_FALSE(result.contains("cmd")) << "torvin ran: " << result.dump(1);
    }
    EXPECT_FALSE(fs::exists(written));
}

TEST(ModuleInput, DriftCsvWritesFormulaCellsAsText) {
    const AnsibleWorkspace workspace(1);
    ASSERT_TRUE(workspace.ready()) << workspace.problem();
    const auto instance = [](const std::string& name, const std::string& version) {
        return json{{"class", "VeltroSG_Vpd"}, {"source_node", 1}, {"name", name}, {"version", version}};
    };
    // Two hosts run each component, so that the cells' texts reach the CSV
    // as hosts, names, versions and baselines.
    const json firmware = {
        {"=cmd|' /C calc'!A0", {{"instances", {instance("=HYPERLINK(\"http://x\")", "+1"), instance("@SUM(1)", "1")}}}},
        {"host2", {{"instances", {instance("=HYPERLINK(\"http://x\")", "-2"), instance("@SUM(1)", "\t3")}}}},
        {"host3", {{"instances", {instance("Plain name", "\r4"), instance("@SUM(1)", "1")}}}},
    };
    const std::string csv = (workspace / "drift.csv").string();
    const json play = {
        {"hosts", "localhost"},
        {"gather_facts", false},
        {"tasks",
         {{{"name", "drift"}, {"torvin.fleet.firmware_drift", {{"firmware", firmware}, {"csv_report", csv}}}}}}};
    std::ofstream(workspace / "drift.yml") << json::array({play}).dump(1);
    std::ofstream(workspace / "hosts.ini") << "localhost ansible_connection=local\n";
    const PlaybookRun run = workspace.play((workspace / "drift.yml").string(), workspace / "hosts.ini");
    ASSERT_EQ(run.result.exitCode, 0) << run.result.out << run.result.err;

    const std::string text = readFile(csv);
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "host,class,node,name,version,baseline,status,id\r");
    int rows = 0;
    for (; std::getline(lines, line); ++rows) {
        SCOPED_TRACE(line);
        // A cell starts the line or follows a comma, perhaps inside quotes.
        for (const char start : std::string("=+-@\t\r")) {
            for (const char* before : {",", ",\""}) {
                EXPECT_EQ((before + line).find(before + std::string(1, start)), std::string::npos)
                    << "a cell begins with " << start;
            }
        }
    }
    EXPECT_EQ(rows, 6);
    EXPECT_NE(text.find("'=cmd|' /C calc'!A0,VeltroSG_Vpd"), std::string::npos) << text;
    EXPECT_NE(text.find("\"'=HYPERLINK(\"\"http://x\"\")\""), std::string::npos) << text;
    EXPECT_NE(text.find(",'+1,"), std::string::npos) << text;
    EXPECT_NE(text.find(",'@SUM(1),"), std::string::npos) << text;
}

// Each cell a host may report, as the export's CSV must write it: what a
// spreadsheet runs as a formula gets a leading quote, plain text (the BIOS
// version "-[D6E150AUS-1.07]-" among it) stays as it is; JSON Lines keeps
// every text.
TEST(ModuleInput, ExportCsvQuotesFormulasAndKeepsPlainTexts) {
    const AnsibleWorkspace workspace(1);
    ASSERT_TRUE(workspace.ready()) << workspace.problem();
    struct Cell {
        const char* reported;
        bool formula;
    };
    // No cell holds a comma or a double quote, so each is one CSV field.
    const std::vector<Cell> cells{
        {"-[D6E150AUS-1.07]-", false},
        {"-", false},
        {"--", false},
        {"- none -", false},
        {"-none-", false},
        {"-foo bar", false},
        {"-.", false},
        {"Plain-1.07", false},
        {"1.07", false},
        {"=1+2", true},
        {"+1", true},
        {"@SUM(A1)", true},
        {"-1.07", true},
        {"-.5", true},
        {"--1", true},
        {"- 1", true},
        {"-(1)", true},
        {"-$A$1", true},
        {"-A1", true},
        {"-A1+A2", true},
        {"-SUM(A1:A9)", true},
        {"-cmd|' /C calc'!A0", true},
        {"-2+3+cmd|' /C calc'!A0", true},
        {"-Sheet1!A1", true},
        {"-=1", true},
        {"-@SUM(1)", true},
    };
    json instances = json::array();
    for (const Cell& cell : cells) {
        instances.push_back(
            {{"class", "VeltroSG_Vpd"},
             {"properties", {{{"name", "Name"}, {"type", "string"}, {"value", "DIMM 1"}},
                             {{"name", "Version"}, {"type", "string"}, {"value", cell.reported}},
                             {{"name", "SerialNumber"}, {"type", "string"}, {"value", cell.reported}}}}});
    }
    fs::create_directories(workspace / "files");
    std::ofstream(workspace / "files/host1.json") << json{{"queries", {{{"instances", instances}}}}}.dump();
    const std::string csv = (workspace / "out.csv").string(), jsonl = (workspace / "out.jsonl").string();
    const json play = {{"hosts", "localhost"},
                       {"gather_facts", false},
                       {"tasks",
                        {{{"name", "export"},
                          {"torvin.fleet.firmware_export",
                           {{"src", (workspace / "files").string()},
                            {"hosts", {"host1"}},
                            {"csv", csv},
                            {"jsonl", jsonl}}}}}}};
    std::ofstream(workspace / "export.yml") << json::array({play}).dump(1);
    std::ofstream(workspace / "hosts.ini") << "localhost ansible_connection=local\n";
    const PlaybookRun run = workspace.play((workspace / "export.yml").string(), workspace / "hosts.ini");
    ASSERT_EQ(run.result.exitCode, 0) << run.result.out << run.result.err;

    // The columns id (the serial number), version and serial_number: the
    // same cell three times.
    std::istringstream lines(readFile(csv));
    std::string line;
    std::getline(lines, line);
    std::ifstream jsonLines(jsonl);
    std::string jsonLine;
    for (const Cell& cell : cells) {
        SCOPED_TRACE(cell.reported);
        ASSERT_TRUE(std::getline(lines, line));
        ASSERT_TRUE(std::getline(jsonLines, jsonLine));
        ASSERT_FALSE(line.empty());
        line.pop_back();  // the CR of CR LF
        std::vector<std::string> fields{""};
        for (const char c : line) {
            if (c == ',') {
                fields.emplace_back();
            } else {
                fields.back() += c;
            }
        }
        ASSERT_EQ(fields.size(), 15u) << line;
        // Built piece by piece for GCC 12's -Wrestrict.
        std::string expected = cell.formula ? "'" : "";
        expected += cell.reported;
        EXPECT_EQ(fields[4], expected) << "id";
        EXPECT_EQ(fields[6], expected) << "version";
        EXPECT_EQ(fields[12], expected) << "serial_number";
        const json object = json::parse(jsonLine);
        EXPECT_EQ(object["version"], cell.reported);
        EXPECT_EQ(object["serial_number"], cell.reported);
    }
    EXPECT_FALSE(std::getline(lines, line)) << line;
}

}  // namespace
}  // namespace spfw::test
