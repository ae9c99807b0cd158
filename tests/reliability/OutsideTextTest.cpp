// Text from outside is shown safely: a profile cannot forge lines or terminal
// sequences through its description or its keys, and a profile that a lenient
// reader would take two ways (a key given twice, bytes after the document) is
// refused. Plug-in options take one path each.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "HostileSupport.h"
#include "MofInstances.h"

namespace spfw::test {
namespace {

// Puts awkward text into profiles and file names, runs torvin on them and compares what it prints,
// logs or refuses. Messages, tables and log lines show an unwanted character as one \xNN for each
// UTF-8 byte, while MOF output shows it as one \x with four digits, so U+009B is \xC2\x9B in the
// first and \x009B in the second. Printable letters outside ASCII stay as they are. The MOF output
// is also read back, to show that escaping loses nothing.
TEST(OutsideText, ProfileCheckEscapesControlsAndBidiOverridesOfTheDescription) {
    struct Case {
        const char* json;  // the description as JSON text
        const char* shown;
    };
    // Raw literals keep the backslashes: on the left the JSON reader decodes them, on the right
    // they are the very characters printed. The NUL row also shows that the text is not cut short
    // at a zero byte.
    const Case cases[] = {
        {R"(x\u001b[2J\u0007)", R"(x\x1B[2J\x07)"},
        {R"(ok\r\nother.json: ok)", R"(ok\x0D\x0Aother.json: ok)"},
        {R"(a\u0000b)", R"(a\x00b)"},
        {R"(csi \u009b31m, next line \u0085)", R"(csi \xC2\x9B31m, next line \xC2\x85)"},
        {R"(\u202egnp.exe)", R"(\xE2\x80\xAEgnp.exe)"},
        {R"(Größe 1 – ok)", R"(Größe 1 – ok)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const TempProfile profile(std::string(R"({"format": 1, "description": ")") + c.json + "\"}");
        const auto r = runTorvin({"profile", "check", profile.path()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, profile.path() + ": ok: " + c.shown + "\n");
    }
}

// Both commands must refuse the profile with the same fault and exit code 2. `profile check`
// reports it on standard output, `query` on standard error after "torvin: ".
TEST(OutsideText, AProfileReadTwoWaysIsRefusedWithItsPath) {
    struct Case {
        std::string json;
        std::string fault;
    };
    // Array positions in a path count from 0, so the second tape drive is /1. The NUL is joined on
    // as a char because a plain literal would end there; {"format": 1} is 13 bytes long, which
    // puts the NUL at offset 13.
    const Case cases[] = {
        {R"({"format": 1, "sp": {"kind": "none", "kind": "dot"}})", "/sp/kind: key \"kind\" given twice in one object"},
        {R"({"format": 1, "host": {"classes": {"VeltroSG_TapeDrive": [{"DeviceID": "a"}, {"DeviceID": "b", "DeviceID": "c"}]}}})",
         "/host/classes/VeltroSG_TapeDrive/1/DeviceID: key \"DeviceID\" given twice in one object"},
        {R"({"format": 1, "format": 1})", "/format: key \"format\" given twice in one object"},
        {std::string(R"({"format": 1})") + '\0' + "{}", "not valid JSON: a NUL byte at byte 13"},
        {R"({"format": 1} {"format": 1})", "not valid JSON: "},
        {R"({"format": 1, "x\u001b[2J": 1})", "/x\\x1B[2J: unknown key \"x\\x1B[2J\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const TempProfile profile(c.json);
        const auto check = runTorvin({"profile", "check", profile.path()});
        EXPECT_EQ(check.exitCode, 2);
        // Only the start is compared, since one row gives just the beginning of the message.
        EXPECT_EQ(check.out.rfind(profile.path() + ": " + c.fault, 0), 0u) << check.out;
        const auto query = runTorvin({"query", "--profile", profile.path()});
        EXPECT_EQ(query.exitCode, 2);
        EXPECT_EQ(query.err.rfind("torvin: " + profile.path() + ": " + c.fault, 0), 0u) << query.err;
    }
}

TEST(OutsideText, PluginTakesOnePathPerUseAndTheSamePluginTwiceIsNamedAsThat) {
    const PrivateInstall install;
    const std::string plugin = (install.root() / "lib/torvin/plugins/spfirmwarevpd.pi.so").string();
    const std::string profile = std::string(SPFW_PROFILES_DIR) + "/default.json";
    const auto one = runProgram({install.torvin().string(), "query", "--profile", profile, "--plugin", plugin,
                                 "--format", "json", "VeltroSG_Vexa"});
    EXPECT_EQ(one.exitCode, 0) << one.err;
    // The list must hold this class alone: the trailing word is taken as a class to query and not
    // as another plug-in.
    EXPECT_EQ(one.json()["queries"][0]["classes"], nlohmann::json::array({"VeltroSG_Vexa"}));

    const std::string link = (install.root() / "same-plugin.so").string();
    std::filesystem::create_symlink(plugin, link);
    // The second use is the same path or a link to it. Both are found to be the same plug-in, and
    // the message quotes the name given second.
    for (const std::string& second : {plugin, link}) {
        const auto twice = runProgram(
            {install.torvin().string(), "query", "--profile", profile, "--plugin", plugin, "--plugin", second});
        EXPECT_EQ(twice.exitCode, 3);
        EXPECT_EQ(twice.err, "torvin: " + second + ": this plug-in is loaded already; give each plug-in once\n");
    }
}

}  // namespace
}  // namespace spfw::test

namespace spfw::test {
namespace {

// One tape drive neighbour whose description holds what a terminal would act on.
const char* const kHostileTape = R"({"format": 1, "host": {"classes": {"VeltroSG_TapeDrive": [
    {"DeviceID": "T1", "Description": "csi \u009b2J nel \u0085 rlo \u202eabc lri \u2066x bel \u0007 é"}]}}})";
// The literal is split because a hex escape in C++ takes every hex digit that follows: "\x9B2J"
// would be read as \x9B2, and "\xAEabc" would swallow the letters too.
const std::string kHostileDescription =
    "csi \xC2\x9B"
    "2J nel \xC2\x85 rlo \xE2\x80\xAE"
    "abc lri \xE2\x81\xA6x bel \x07 \xC3\xA9";

TEST(OutsideText, TableAndMofCellsEscapeC1ControlsAndBidiOverridesAndMofReadsBackTheSameText) {
    const TempProfile profile(kHostileTape);
    const auto table = runTorvin({"query", "--profile", profile.path(), "VeltroSG_TapeDrive"});
    ASSERT_EQ(table.exitCode, 0) << table.err;
    EXPECT_NE(table.out.find(R"(csi \xC2\x9B2J nel \xC2\x85 rlo \xE2\x80\xAEabc lri \xE2\x81\xA6x bel \x07 é)"),
              std::string::npos)
        << table.out;

    const auto mof = runTorvin({"query", "--profile", profile.path(), "--format", "mof", "VeltroSG_TapeDrive"});
    ASSERT_EQ(mof.exitCode, 0) << mof.err;
    // A MOF hex escape has at most four digits, so writing all four keeps \x202E apart from the
    // "abc" after it.
    EXPECT_NE(mof.out.find(R"("csi \x009B2J nel \x0085 rlo \x202Eabc lri \x2066x bel \x0007 é")"), std::string::npos)
        << mof.out;
    for (const std::string& shown : {table.out, mof.out}) {
        // Looks for the raw bytes themselves, in case a character is printed raw somewhere besides
        // its escaped form.
        for (const char* raw : {"\xC2\x9B", "\xC2\x85", "\xE2\x80\xAE", "\xE2\x81\xA6", "\x07"}) {
            EXPECT_EQ(shown.find(raw), std::string::npos) << "a raw control in:\n" << shown;
        }
    }

    torvin::core::Schema schema;
    schema.addDirectory(SPFW_SCHEMA_DIR);
    const auto read = readMofInstances(mof.out, "mof output", schema);
    ASSERT_EQ(read.size(), 1u);
    std::string description;
    // If no Description is read back, the string stays empty and the comparison below fails.
    for (const auto& [name, value] : read[0].properties) {
        if (name == "Description") description = value.ToString();
    }
    EXPECT_EQ(description, kHostileDescription);
}

// A name from a profile reaches the log when the file it names is broken:
// neither the log file nor its copy on standard error takes it raw.
TEST(OutsideText, LogLinesEscapeTheFileNamesAProfileGives) {
    TempDir dir;
    // Linux allows any byte but '/' and NUL in a file name. Printed raw, this one would end the
    // log line and begin a second that looks like a genuine "core" record, followed by a colour
    // sequence.
    const std::string name = "x\n0\tcore\tforged\x1b[31m.bin";
    dir.writeText(name, "not a dump");
    // dump() escapes the control characters, so the profile is valid JSON and the program gets
    // back exactly the name of the file on disk.
    const auto profile = dir.writeText("p.json", nlohmann::json{{"format", 1}, {"smbios", {{"dump", name}}}}.dump());
    const auto log = dir / "run.log";
    const auto r =
        runTorvin({"query", "--profile", profile.string(), "--log", log.string(), "--log-level", "1", "bios"});
    EXPECT_EQ(r.exitCode, 4) << r.err;
    const std::string shown = "x\\x0A0\\x09core\\x09forged\\x1B[31m.bin";
    // A raw tab or ESC in the text fails the match, so the name can add neither a field nor a
    // terminal sequence.
    const std::regex line(R"([0-9]+\t(core|fdr)\t[^\t\x1b]*)");
    std::istringstream lines(readFile(log));
    int naming = 0;
    for (std::string l; std::getline(lines, l);) {
        EXPECT_TRUE(std::regex_match(l, line)) << l;
        naming += l.find(shown) != std::string::npos ? 1 : 0;
    }
    // Without a line that names the file, the checks above would pass and prove nothing about
    // escaping.
    EXPECT_GT(naming, 0);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("\n0\tcore"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(shown), std::string::npos) << r.err;
}

}  // namespace
}  // namespace spfw::test
