#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "RunTorvin.h"

using spfw::test::runTorvin;
using spfw::test::TempProfile;

namespace {

const char* const kVexaServer = R"({"format": 1, "description": "Vexa machine without SP", "machineType": "5301",
  "sp": {"kind": "none"},
  "host": {"classes": {"VeltroSG_USBDevice": [{"Description": "Vexa Console Device"}], "VeltroSG_IPMIFRU": [],
                       "VeltroSG_TapeDrive": []}}})";

}  // namespace

TEST(Cli, JsonDocumentOfTheDefaultProfile) {
    const auto r = runTorvin({"query", "--format", "json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("using the sample profile"), std::string::npos) << r.err;
    const auto doc = r.json();
    ASSERT_EQ(doc["queries"].size(), 1u);
    const auto& q = doc["queries"][0];
    EXPECT_TRUE(q["error"].is_null());
    EXPECT_FALSE(q["instances"].empty());
    for (const auto& instance : q["instances"]) {
        ASSERT_TRUE(instance["class"].is_string());
        for (const auto& p : instance["properties"]) {
            const std::string type = p["type"];
            if (type == "uint8" || type == "uint16" || type == "uint64") {
                EXPECT_TRUE(p["value"].is_number_unsigned()) << p;
            } else if (type == "boolean") {
                EXPECT_TRUE(p["value"].is_boolean()) << p;
            } else {
                EXPECT_TRUE(type == "string" || type == "datetime") << p;
                EXPECT_TRUE(p["value"].is_string()) << p;
            }
        }
    }
    EXPECT_FALSE(doc["log"].empty());
    for (const auto& entry : doc["log"]) {
        EXPECT_TRUE(entry["channel"] == "core" || entry["channel"] == "fdr") << entry;
    }
}

TEST(Cli, UnservedClassExitsOneWithStatusTwoAndKeepsWhatCameBefore) {
    TempProfile profile(kVexaServer);
    const auto r = runTorvin({"query", "--profile", profile.path(), "--format", "json", "VeltroSG_Vexa", "NoSuchClass",
                              "VeltroSG_Vexa"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const auto q = r.json()["queries"][0];
    EXPECT_EQ(q["error"]["status"], 2);
    ASSERT_EQ(q["instances"].size(), 1u);
    EXPECT_EQ(q["instances"][0]["class"], "VeltroSG_Vexa");
    EXPECT_EQ(q["classes"].size(), 3u);
}

TEST(Cli, RepeatDeliversTheSameInstancesWithoutASecondCollection) {
    TempProfile profile(kVexaServer);
    const auto r = runTorvin({"query", "--profile", profile.path(), "--format", "json", "--repeat", "2", "VeltroSG_Vexa"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto doc = r.json();
    ASSERT_EQ(doc["queries"].size(), 2u);
    EXPECT_EQ(doc["queries"][0]["instances"], doc["queries"][1]["instances"]);
    int fruChecks = 0, vexaChecks = 0;
    for (const auto& e : doc["log"]) {
        fruChecks += e["text"] == "spfirmwarevpd: There is no VeltroSG_IPMIFRU instance.";
        vexaChecks += e["text"] == "spfirmwarevpd: There is Vexa.";
    }
    EXPECT_EQ(fruChecks, 1);
    EXPECT_EQ(vexaChecks, 1);
}

TEST(Cli, ProfileCheckNamesTheJsonPathOfTheFault) {
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"format": 1, "colour": "red"})", "/colour: unknown key \"colour\""},
        {R"({"format": 1, "host": {"faults": [{"op": "Explode"}]}})", "/host/faults/0/op: unknown operation"},
        {R"({"format": 1, "host": {"classes": {"VeltroSG_USBDevice": [{"Description": 7}]}}})",
         "/host/classes/VeltroSG_USBDevice/0/Description: expected text"},
        {R"({"format": 1, "host": {"classes": {"VeltroSG_Marrow_ComputerSystem": [{"SourceNode": 256}]}}})",
         "/host/classes/VeltroSG_Marrow_ComputerSystem/0/SourceNode: expected an integer from 0 to 255"},
        {R"({"format": 1, "host": {"classes": {"NoSuchNeighbour": []}}})", "class NoSuchNeighbour is not declared"},
        {R"({"format": 2})", "/format: unsupported format version"},
        {R"({"description": "no format"})", "missing required key \"format\""},
        {R"({"format": 1,)", "not valid JSON"},
    };
    for (const Case& c : cases) {
        TempProfile profile(c.json, "bad.json");
        const auto r = runTorvin({"profile", "check", profile.path()});
        EXPECT_EQ(r.exitCode, 2) << c.json;
        EXPECT_NE(r.out.find(profile.path() + ": "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.json << "\n" << r.out;
        const auto q = runTorvin({"query", "--profile", profile.path()});
        EXPECT_EQ(q.exitCode, 2) << c.json;
        EXPECT_TRUE(q.out.empty()) << "a bad profile half-ran:\n" << q.out;
    }
    TempProfile good(kVexaServer);
    const auto ok = runTorvin({"profile", "check", good.path()});
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_EQ(ok.out, good.path() + ": ok: Vexa machine without SP\n");
}

TEST(Cli, ExitCodesOfUsageAndPluginFaults) {
    EXPECT_EQ(runTorvin({"query", "--format", "yaml"}).exitCode, 2);
    EXPECT_EQ(runTorvin({"query", "--repeat", "0"}).exitCode, 2);
    EXPECT_EQ(runTorvin({"frobnicate"}).exitCode, 2);
    EXPECT_EQ(runTorvin({"query", "--profile", "/nonexistent.json"}).exitCode, 2);
    const auto missing = runTorvin({"query", "--plugin", "/nonexistent/plugin.so"});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_NE(missing.err.find("/nonexistent/plugin.so"), std::string::npos) << missing.err;
}

TEST(Cli, LogFileHoldsEveryMessageAndStderrOnlyTheChosenSeverities) {
    TempProfile profile(kVexaServer);
    const std::string logFile = profile.dir() + "/run.log";
    const auto r = runTorvin({"query", "--profile", profile.path(), "--log", logFile, "--log-level", "3", "VeltroSG_Vexa"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("3\tcore\tspfirmwarevpd: There is Vexa.\n"), std::string::npos) << text.str();
    EXPECT_NE(r.err.find("spfirmwarevpd: There is Vexa."), std::string::npos) << r.err;
    const auto quiet = runTorvin({"query", "--profile", profile.path(), "VeltroSG_Vexa"});
    EXPECT_EQ(quiet.err.find("There is Vexa"), std::string::npos) << quiet.err;
}

TEST(Cli, HelpVersionAndClasses) {
    const auto help = runTorvin({"query", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--profile", "--plugin", "--format", "--repeat", "--log-level", "--log", "CLASS"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const auto version = runTorvin({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.out.find("torvin "), std::string::npos);
    const auto classes = runTorvin({"classes"});
    EXPECT_EQ(classes.exitCode, 0);
    EXPECT_NE(classes.out.find("VeltroSG_SystemBIOSElement        served by SPFirmwareVPD\n"), std::string::npos) << classes.out;
    EXPECT_NE(classes.out.find("VeltroSG_TapeDrive"), std::string::npos);
}

TEST(Cli, TableWithoutTerminalHasNoDecoration) {
    TempProfile profile(kVexaServer);
    const auto r = runTorvin({"query", "--profile", profile.path(), "VeltroSG_Vexa"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find('\033'), std::string::npos);
    EXPECT_NE(r.out.find("VeltroSG_Vexa (1 instance)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1.3.11.37"), std::string::npos) << r.out;
}
