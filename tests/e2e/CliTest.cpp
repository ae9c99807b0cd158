/*
 * Runs the torvin command line through runTorvin and judges it by what a caller sees: exit code,
 * standard output and standard error. Input is either the sample profile or a small JSON profile
 * written to a TempProfile, so the host, its classes and its service processor are described by
 * text in the test. Most checks parse the JSON document and look into "queries", "log" and
 * "source"; others search the table, MOF or error text. The tests share just two constant profiles
 * and can run in any order. Exit code 2 stands here for bad usage or a bad profile, 3 for a
 * plug-in that cannot be loaded.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "RunTorvin.h"

namespace spfw::test {

namespace {

// One USB device, whose description makes the plug-in report a Vexa card, and empty lists for the
// FRU and tape classes. Tests below rely on exactly one VeltroSG_Vexa instance coming from this,
// on no tape firmware instance, and on the description text, which `profile check` prints back.
const char* const kVexaServer = R"({"format": 1, "description": "Vexa machine without SP", "machineType": "5301",
  "sp": {"kind": "none"},
  "host": {"classes": {"VeltroSG_USBDevice": [{"Description": "Vexa Console Device"}], "VeltroSG_IPMIFRU": [],
                       "VeltroSG_TapeDrive": []}}})";

}  // namespace

const std::string kSampleProfile = std::string(SPFW_PROFILES_DIR) + "/default.json";

// Checks the shape of the document rather than the sample's values, so the sample profile can gain
// instances without breaking this test. Its queries must stay free of problems, though, because
// "problems" is compared with an empty array.
TEST(Cli, JsonDocumentOfTheSampleProfile) {
    const auto r = runTorvin({"query", "--profile", kSampleProfile, "--format", "json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto doc = r.json();
    EXPECT_EQ(doc["source"]["kind"], "profile");
    EXPECT_EQ(doc["source"]["path"], kSampleProfile);
    EXPECT_TRUE(doc["source"]["host"].is_null());
    EXPECT_TRUE(doc["source"]["torvinVersion"].is_string());
    // The trailing Z marks the time as UTC, so documents written in different time zones can be
    // compared.
    EXPECT_TRUE(doc["source"]["time"].get<std::string>().ends_with("Z")) << doc["source"];
    EXPECT_EQ(doc["problems"], nlohmann::json::array());
    ASSERT_EQ(doc["queries"].size(), 1u);
    const auto& q = doc["queries"][0];
    EXPECT_TRUE(q["error"].is_null());
    EXPECT_FALSE(q["instances"].empty());
    for (const auto& instance : q["instances"]) {
        ASSERT_TRUE(instance["class"].is_string());
        for (const auto& p : instance["properties"]) {
            // The declared type of a property decides which JSON type its value must have. The
            // conversion to std::string throws when "type" is not a string, which fails the test
            // as well.
            const std::string type = p["type"];
            if (type == "uint8" || type == "uint16" || type == "uint32" || type == "uint64") {
                // The JSON parser stores a non-negative integer as unsigned, so a negative number,
                // a fraction or a number sent as text, such as "7", fails here.
                EXPECT_TRUE(p["value"].is_number_unsigned()) << p;
            } else if (type == "uint16[]") {
                ASSERT_TRUE(p["value"].is_array()) << p;
                for (const auto& element : p["value"]) EXPECT_TRUE(element.is_number_unsigned()) << p;
            } else if (type == "boolean") {
                EXPECT_TRUE(p["value"].is_boolean()) << p;
            } else {
                // Whatever is not handled above has to be text. A property of another type, say
                // sint32, fails at this line until the chain gets a branch for it.
                EXPECT_TRUE(type == "string" || type == "datetime") << p;
                EXPECT_TRUE(p["value"].is_string()) << p;
            }
        }
    }
    // The loop below would pass on an empty log without checking anything, hence this line first.
    EXPECT_FALSE(doc["log"].empty());
    for (const auto& entry : doc["log"]) {
        EXPECT_TRUE(entry["channel"] == "core" || entry["channel"] == "fdr") << entry;
    }
}

// Four names go in and two classes come out: "veltrosg_vexa" and "VEXA" fold into one, the full
// tape class name and "tape" into the other. The order is that of the first mention.
TEST(Cli, ClassNamesAreCaseInsensitiveAndHaveAliases) {
    TempProfile profile(kVexaServer);
    const auto r = runTorvin({"query", "--profile", profile.path(), "--format", "json", "veltrosg_vexa", "VEXA",
                              "VeltroSG_USBTapeFirmwareElement", "tape"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A copy of the element, not a reference, so q does not depend on how long the value returned
    // by json() lives.
    const auto q = r.json()["queries"][0];
    // A class named twice, by its name and by its alias, is asked for once.
    EXPECT_EQ(q["classes"], nlohmann::json::array({"VeltroSG_Vexa", "VeltroSG_USBTapeFirmwareElement"}));
    // The tape class adds nothing, since the profile lists no tape drives. Two instances here
    // would mean that the repeated name was queried twice.
    ASSERT_EQ(q["instances"].size(), 1u) << "the one Vexa card, once";
    EXPECT_EQ(q["instances"][0]["class"], "VeltroSG_Vexa");
    // Every class `torvin classes` lists can be named by its alias.
    const auto classes = runTorvin({"classes"});
    std::istringstream lines(classes.out);
    // Takes the first two columns of each line, the class name and its alias; the ignore call
    // drops the rest of the line, such as "served by SPFirmwareVPD". The loop ends when no further
    // pair can be read.
    for (std::string name, alias; lines >> name >> alias;) {
        lines.ignore(1000, '\n');
        const auto byAlias = runTorvin({"query", "--profile", profile.path(), "--format", "json", alias});
        // Just the bad-usage code is ruled out: the point is that the alias is known, not that
        // this small profile can answer the class.
        EXPECT_NE(byAlias.exitCode, 2) << alias << ": " << byAlias.err;
        EXPECT_EQ(byAlias.json()["queries"][0]["classes"][0], name) << alias;
    }
}

TEST(Cli, AnUnknownClassIsABadUsageThatSuggestsTheNearest) {
    TempProfile profile(kVexaServer);
    struct Case {
        const char* typed;
        const char* nearest;
    };
    // A null `nearest` means that no suggestion is looked for. The last row uses the field for
    // something else: the control byte 0x01 in the typed name has to appear in the message as the
    // four characters \x01, not raw.
    const Case cases[] = {
        {"NoSuchClass", nullptr},
        {"VeltroSG_Vexaa", "the nearest is VeltroSG_Vexa (vexa)."},
        {"SystemBIOSElement", "the nearest is VeltroSG_SystemBIOSElement (bios)."},
        {"hardware-levl", "the nearest is VeltroSG_HardwareRevisionLevel (hardware-level)."},
        {"sp_bootrom", "the nearest is VeltroSG_SPROMFirmwareVPDBootROM (sp-bootrom)."},
        {"bios\x01", "no class is named \"bios\\x01\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A valid class comes before the unknown one, so a run that queried names as it met them
        // would already have printed a table and fail the check for empty output.
        const auto r = runTorvin({"query", "--profile", profile.path(), "VeltroSG_Vexa", c.typed});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.empty()) << "nothing is queried before the names are known:\n" << r.out;
        // rfind with position 0 matches only at the start of the text, so the message must be the
        // first thing on standard error.
        EXPECT_EQ(r.err.rfind("torvin: query: no class is named \"", 0), 0u) << r.err;
        if (c.nearest != nullptr) {
            EXPECT_NE(r.err.find(c.nearest), std::string::npos) << r.err;
        }
        // The newline before the name and the blank after it tie the match to the first column of
        // the class list; the name inside a suggestion would not satisfy it.
        EXPECT_NE(r.err.find("\nVeltroSG_SystemBIOSElement "), std::string::npos) << "the classes are listed:\n"
                                                                                  << r.err;
    }
}

// The two answers must be equal, and the log must show that the plug-in looked at the host once.
// Equal instances alone would not prove that, because a second collection from the same profile
// gives the same result.
TEST(Cli, RepeatDeliversTheSameInstancesWithoutASecondCollection) {
    TempProfile profile(kVexaServer);
    const auto r =
        runTorvin({"query", "--profile", profile.path(), "--format", "json", "--repeat", "2", "VeltroSG_Vexa"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto doc = r.json();
    ASSERT_EQ(doc["queries"].size(), 2u);
    EXPECT_EQ(doc["queries"][0]["instances"], doc["queries"][1]["instances"]);
    int fruChecks = 0, vexaChecks = 0;
    for (const auto& e : doc["log"]) {
        // Each comparison adds 1 when the text matches. The log belongs to the whole document, so
        // a collection made again for the second query would bring the counts to 2.
        fruChecks += e["text"] == "spfirmwarevpd: There is no VeltroSG_IPMIFRU instance.";
        vexaChecks += e["text"] == "spfirmwarevpd: There is Vexa.";
    }
    EXPECT_EQ(fruChecks, 1);
    EXPECT_EQ(vexaChecks, 1);
}

// Each bad profile goes through both `profile check` and `query`. The check reports the fault on
// standard output, since that is its result, while the query must stop with code 2 before it
// prints anything.
TEST(Cli, ProfileCheckNamesTheJsonPathOfTheFault) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // The expected text starts with the path to the faulty value where there is one:
    // "/host/faults/0/op" is the key "op" of the first fault. 256 is the smallest integer too
    // large for SourceNode, whose range ends at 255. The last row breaks off after a comma and so
    // has no path at all.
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
    // The whole output is compared: path, "ok" and the profile's own description on one line.
    EXPECT_EQ(ok.out, good.path() + ": ok: Vexa machine without SP\n");
}

// Separates the two failure codes. An unknown format, a repeat count of 0, an unknown command and
// a profile that cannot be found give 2; a plug-in path that cannot be loaded gives 3 and is named
// on standard error.
TEST(Cli, ExitCodesOfUsageAndPluginFaults) {
    EXPECT_EQ(runTorvin({"query", "--profile", kSampleProfile, "--format", "yaml"}).exitCode, 2);
    EXPECT_EQ(runTorvin({"query", "--profile", kSampleProfile, "--repeat", "0"}).exitCode, 2);
    EXPECT_EQ(runTorvin({"frobnicate"}).exitCode, 2);
    EXPECT_EQ(runTorvin({"query", "--profile", "/nonexistent.json"}).exitCode, 2);
    const auto missing = runTorvin({"query", "--profile", kSampleProfile, "--plugin", "/nonexistent/plugin.so"});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_NE(missing.err.find("/nonexistent/plugin.so"), std::string::npos) << missing.err;
}

TEST(Cli, LogFileHoldsEveryMessageAndStderrOnlyTheChosenSeverities) {
    TempProfile profile(kVexaServer);
    const std::string logFile = profile.dir() + "/run.log";
    // The message looked for has severity 3, so `--log-level 3` is just enough to bring it to
    // standard error as well as into the file.
    const auto r =
        runTorvin({"query", "--profile", profile.path(), "--log", logFile, "--log-level", "3", "VeltroSG_Vexa"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    // A line of the log file is severity, channel and text, separated by tabs.
    EXPECT_NE(text.str().find("3\tcore\tspfirmwarevpd: There is Vexa.\n"), std::string::npos) << text.str();
    EXPECT_NE(r.err.find("spfirmwarevpd: There is Vexa."), std::string::npos) << r.err;
    // The same query without `--log-level` keeps the message off standard error, which shows that
    // the default level leaves severity 3 out.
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
    const auto shortVersion = runTorvin({"-V"});
    EXPECT_EQ(shortVersion.exitCode, 0);
    EXPECT_EQ(shortVersion.out, version.out);
    const auto classes = runTorvin({"classes"});
    EXPECT_EQ(classes.exitCode, 0);
    // The full line with its padding is matched, so a change of column width or alias shows up
    // here.
    EXPECT_NE(classes.out.find("VeltroSG_SystemBIOSElement        bios             served by SPFirmwareVPD\n"),
              std::string::npos)
        << classes.out;
    EXPECT_NE(classes.out.find("VeltroSG_TapeDrive"), std::string::npos);
}

TEST(Cli, TableWithoutTerminalHasNoDecoration) {
    TempProfile profile(kVexaServer);
    const auto r = runTorvin({"query", "--profile", profile.path(), "VeltroSG_Vexa"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Terminal colour and style sequences start with the escape character, so its absence rules
    // them out.
    EXPECT_EQ(r.out.find('\033'), std::string::npos);
    EXPECT_NE(r.out.find("VeltroSG_Vexa (1 instance)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1.3.11.37"), std::string::npos) << r.out;
}

// Where the plug-in hands the parts to the FRU class (IPMI drivers on a BMC
// machine, or FRU instances at hand) it delivers no VPD: the default answer
// then asks for the FRU class after the plug-in's own, where the host has it.
TEST(Cli, TheDefaultAnswerAsksForTheFruClassWhereThePluginLeavesThePartsToIt) {
    struct Case {
        const char* sp;
        const char* frus;  // the class in the profile; empty: absent
        bool asked;
    };
    // Rows one and two are the two reasons to ask: a FRU instance at hand, or a BMC together with
    // IPMI drivers even when the list is empty. Row three lacks the drivers and row four has
    // neither. Row five has both but no FRU class in the profile, so there is nothing to ask.
    const Case cases[] = {
        {R"({"kind": "none"})", R"([{"FRUDeviceID": 1, "Name": "PSU1", "SerialNumber": "S1"}])", true},
        {R"({"kind": "none", "bmc": true, "ipmiDrivers": true})", "[]", true},
        {R"({"kind": "none", "bmc": true})", "[]", false},
        {R"({"kind": "none"})", "[]", false},
        {R"({"kind": "none", "bmc": true, "ipmiDrivers": true})", "", false},
    };
    for (const Case& c : cases) {
        // The default query asks for the tape firmware too, which reads the tape drives.
        const std::string classes =
            std::string(R"("VeltroSG_TapeDrive": [])") + (*c.frus ? std::string(R"(, "VeltroSG_IPMIFRU": )") + c.frus : "");
        TempProfile profile(std::string(R"({"format": 1, "machineType": "8870", "sp": )") + c.sp +
                            R"(, "host": {"classes": {)" + classes + "}}}");
        const auto run = runTorvin({"query", "--profile", profile.path(), "--format", "json"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto doc = run.json();
        const auto& asked = doc["queries"][0]["classes"];
        ASSERT_FALSE(asked.empty());
        // Looks at the last class, so it checks the position too: a FRU class asked for earlier in
        // the list would count as not asked.
        EXPECT_EQ(asked.back() == "VeltroSG_IPMIFRU", c.asked) << c.sp << " " << c.frus << ": " << asked;
    }
}

// A profile that says nothing of SMBIOS is a server whose table holds
// nothing: a clean run, nothing on standard error. The library handing out
// no table at all is a fault the plug-in logs as one, and says so there.
TEST(Cli, OnlyANullSmbiosHandleIsLoggedAsAFailure) {
    const std::string invalidHandle = "SMBIOSInfo::getSMBIOSInfo - Invalid handle to extended BIOS data area.";
    struct Case {
        const char* smbios;
        bool failure;
    };
    // Each fragment brings its own trailing comma, so the empty one still leaves valid JSON when
    // it is pasted in front of "host". The first two rows, no "smbios" key and an empty structure
    // list, have to behave alike.
    for (const Case& c : {Case{"", false}, Case{R"("smbios": {"structures": []},)", false},
                          Case{R"("smbios": {"load": "nullHandle"},)", true}}) {
        TempProfile profile(std::string(R"({"format": 1, "machineType": "8870", )") + c.smbios +
                            R"( "host": {"classes": {"VeltroSG_TapeDrive": []}}})");
        const auto run = runTorvin({"query", "--profile", profile.path(), "--format", "json"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::size_t logged = 0;
        const auto doc = run.json();
        for (const auto& entry : doc["log"]) {
            // Counts the entries that begin with the message and have severity 0; text after the
            // message is allowed.
            logged += entry["text"].get<std::string>().rfind(invalidHandle, 0) == 0 && entry["severity"] == 0;
        }
        // A null handle is expected to be logged twice in one default query, so a change in how
        // often the table is requested shows up here.
        EXPECT_EQ(logged, c.failure ? 2u : 0u) << c.smbios << "\n" << run.out;
        EXPECT_EQ(run.err.find(invalidHandle) != std::string::npos, c.failure) << c.smbios << "\n" << run.err;
        if (!c.failure) {
            EXPECT_EQ(run.err, "") << c.smbios;
        }
    }
}

// The neighbour classes come from the host's providers, here the profile's,
// in every output format; a class the profile does not list has no instances.
TEST(Cli, NeighbourClassesAreAnsweredByTheHost) {
    TempProfile profile(R"({"format": 1, "machineType": "5301", "sp": {"kind": "none"},
      "host": {"classes": {
        "VeltroSG_USBDevice": [{"DeviceID": "USB\\VID_04B3&PID_4010\\1", "Description": "Console\u0002"},
                               {"DeviceID": "USB\\VID_04B3&PID_4010\\2", "Description": "Console\u0003"}],
        "VeltroSG_Marrow_ComputerSystem": [{"Name": "Node 1", "SourceNode": 1}],
        "VeltroSG_TapeDrive": []}}})");
    const auto json = runTorvin({"query", "--profile", profile.path(), "--format", "json", "usb-device",
                                 "VeltroSG_Marrow_ComputerSystem", "ipmi-fru", "tape-drive"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto q = json.json()["queries"][0];
    EXPECT_TRUE(q["error"].is_null());
    EXPECT_EQ(q["classes"], nlohmann::json::array({"VeltroSG_USBDevice", "VeltroSG_Marrow_ComputerSystem",
                                                   "VeltroSG_IPMIFRU", "VeltroSG_TapeDrive"}));
    // Two USB devices, one computer system, and none from the FRU and tape classes. They come in
    // the order of the classes, which the indexes 1 and 2 below rely on.
    ASSERT_EQ(q["instances"].size(), 3u) << q;
    // Compares whole property objects, so name, type and value must all match and an extra key
    // would make it fail.
    const auto has = [](const nlohmann::json& instance, const nlohmann::json& property) {
        const auto& p = instance["properties"];
        return std::find(p.begin(), p.end(), property) != p.end();
    };
    EXPECT_TRUE(has(q["instances"][1], {{"name", "Description"}, {"type", "string"}, {"value", "Console\u0003"}})) << q;
    EXPECT_TRUE(has(q["instances"][2], {{"name", "SourceNode"}, {"type", "uint8"}, {"value", 1}})) << q;

    const auto table = runTorvin({"query", "--profile", profile.path(), "usb-device", "ipmi-fru"});
    ASSERT_EQ(table.exitCode, 0) << table.err;
    EXPECT_NE(table.out.find("VeltroSG_USBDevice (2 instances)"), std::string::npos) << table.out;
    // Two different bytes never show alike.
    EXPECT_NE(table.out.find("Console\\x02"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("Console\\x03"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("No instances of:\n  VeltroSG_IPMIFRU\n"), std::string::npos) << table.out;

    const auto mof = runTorvin({"query", "--profile", profile.path(), "--format", "mof", "computer-system"});
    ASSERT_EQ(mof.exitCode, 0) << mof.err;
    // The profile gives Name before SourceNode, yet the output has SourceNode first.
    EXPECT_EQ(mof.out,
              "instance of VeltroSG_Marrow_ComputerSystem\n{\n    SourceNode = 1;\n    Name = \"Node 1\";\n};\n\n")
        << "the properties in the order the class declares them";
}

}  // namespace spfw::test
