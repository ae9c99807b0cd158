// Nothing is overwritten that the user did not name as output, and output that
// cannot be written is an error with a message, never a silent success.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "HostileSupport.h"

namespace spfw::test {
namespace {

namespace fs = std::filesystem;

// Runs torvin as a child process with outputs it must refuse or cannot finish, and judges each run
// by its exit code, its messages and the files left behind. A refusal made before anything is
// written gives exit code 2; a write that fails during the run gives 1. The tests that aim at
// installed files run the program of the same PrivateInstall, because only files that very run
// reads count as its inputs. Most tests walk a table of cases, and SCOPED_TRACE names the case
// that failed.
const std::string kProfile = std::string(SPFW_PROFILES_DIR) + "/default.json";
const std::string kSmallDump = std::string(SPFW_TEST_DATA_DIR) + "/smbios/uroot-lenovo-thinkpad-t480.bin";

// Each case offers a file the run reads as its log. The bytes are compared as well as the exit
// code, since a log opened for appending could add to the file before the refusal is reported.
TEST(OutputSafety, LogRefusesEveryInputOfTheRunAndLeavesItWhole) {
    const PrivateInstall install;
    TempDir dir;
    const fs::path dump = dir / "server.smbios.bin";
    fs::copy_file(kSmallDump, dump);
    // The dump is named relative to the profile's folder, so it is an input of the run even when
    // the command line gives only --profile.
    const fs::path profile = dir.writeText("server.json", R"({"format": 1, "smbios": {"dump": "server.smbios.bin"}})");
    const fs::path password = dir.writeText("password", "secret\n");
    // Replaces the whole mode, so the file is 0600 whatever the umask was.
    fs::permissions(password, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path plugin = install.root() / "lib/torvin/plugins/spfirmwarevpd.pi.so";
    const fs::path schema = install.schemaDir() / "spfirmwarevpd.mof";
    ASSERT_TRUE(fs::exists(schema));
    const fs::path link = dir / "link-to-profile";
    // The log name differs from the profile's path but leads to the same file, so comparing names
    // alone would not catch it.
    fs::create_symlink(profile, link);
    // A machine whose sysfs is a copy: its table and its devices are inputs.
    const fs::path root = dir / "root";
    const fs::path tables = root / "sys/firmware/dmi/tables";
    fs::create_directories(tables);
    // Without options, copy takes the files directly inside the source folder and puts them into
    // `tables` itself, not into a subfolder.
    fs::copy(fs::path(SPFW_TEST_DATA_DIR) / "smbios/sysfs/jcreek-lenovo-2347a49", tables);
    const std::string machine = "TORVIN_ROOT=" + root.string();
    const fs::path ipmiModule = install.root() / "lib/torvin/libspdriver_freeipmi.so";
    // The built-in schema has no files; a folder the user names has.
    const std::string userSchema = "TORVIN_SCHEMA_DIR=" + install.schemaDir().string();
    struct Case {
        fs::path victim;
        std::vector<std::string> source;
        std::string logName;
        // One assignment per case goes to env. A case that sets TORVIN_ROOT instead leaves
        // TORVIN_SCHEMA_DIR as the test process inherited it.
        std::string environment = "TORVIN_SCHEMA_DIR=";
    };
    // The plug-in, the FreeIPMI module and the program itself are refused even where the arguments
    // do not name them: being loaded or run is enough to make a file an input.
    const Case cases[] = {
        {profile, {"--profile", profile.string()}, profile.string()},
        {profile, {"--profile", profile.string()}, link.string()},
        {dump, {"--profile", profile.string()}, dump.string()},
        {dump, {"--smbios-dump", dump.string()}, dump.string()},
        {plugin, {"--profile", profile.string()}, plugin.string()},
        {plugin, {"--profile", profile.string(), "--plugin", plugin.string()}, plugin.string()},
        {schema, {"--profile", profile.string()}, schema.string(), userSchema},
        {password,
         {"--profile", profile.string(), "--bmc", "127.0.0.1:1", "--bmc-user", "u", "--bmc-password-file",
          password.string()},
         password.string()},
        {tables / "DMI", {"--live"}, (tables / "DMI").string(), machine},
        {tables / "smbios_entry_point", {"--live"}, (tables / "smbios_entry_point").string(), machine},
        {ipmiModule, {"--profile", profile.string()}, ipmiModule.string()},
        {install.torvin(), {"--profile", profile.string()}, install.torvin().string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logName + " as the log of a run reading " + c.victim.string());
        const std::string before = readFile(c.victim);
        std::vector<std::string> argv = {"env", c.environment, install.torvin().string(), "query"};
        argv.insert(argv.end(), c.source.begin(), c.source.end());
        argv.insert(argv.end(), {"--log", c.logName});
        const auto r = runProgram(argv);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        // The message is checked in two halves because the words between them, which say what kind
        // of input the file is, differ from case to case. It quotes the name as the user gave it,
        // so the link case must show the link and not the profile.
        EXPECT_NE(r.err.find("torvin: --log: " + c.logName + ": is "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(", an input of this run; nothing written\n"), std::string::npos) << r.err;
        EXPECT_EQ(readFile(c.victim), before);
        // The refusal comes before the query prints anything.
        EXPECT_TRUE(r.out.empty());
    }
}

// Capture reads the schema and runs the plug-in: --out must not replace either.
TEST(OutputSafety, CaptureRefusesToWriteOverTheSchemaAndThePluginItReads) {
    const PrivateInstall install;
    const fs::path victims[] = {install.schemaDir() / "spfirmwarevpd.mof",
                                install.root() / "lib/torvin/plugins/spfirmwarevpd.pi.so"};
    for (const fs::path& victim : victims) {
        SCOPED_TRACE(victim);
        ASSERT_TRUE(fs::exists(victim));
        const std::string before = readFile(victim);
        // The schema folder is named in the environment so that the .mof file really is read by
        // this run. --force does not lift the refusal.
        const auto r =
            runProgram({"env", "TORVIN_SCHEMA_DIR=" + install.schemaDir().string(), install.torvin().string(),
                        "profile", "capture", "--smbios-dump", kSmallDump, "--force", "--out", victim.string()});
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find("torvin: --out: " + victim.string() + ": is "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(", an input of this run; nothing written\n"), std::string::npos) << r.err;
        EXPECT_EQ(readFile(victim), before);
        // Capture also writes a dump beside its profile; a refused run must not leave that one
        // either.
        EXPECT_FALSE(fs::exists(victim.string() + ".smbios.bin"));
    }
}

// Both options must give the same reason for the same name. Standard error is compared whole, so
// no second message may follow the refusal.
TEST(OutputSafety, LogAndOutRefuseAnEmptyNameAndLinksThatLeadNowhere) {
    TempDir dir;
    const fs::path dangling = dir / "dangling.json";
    // The target's folder is missing too, so a run that made folders on the way to the target
    // would be caught by the check for "nowhere" below.
    fs::create_symlink(dir / "nowhere" / "target.json", dangling);
    const fs::path loop = dir / "loop";
    // A relative target is resolved from the link's own folder, so this link points to itself.
    fs::create_symlink("loop", loop);
    struct Case {
        std::string name;
        std::string reason;
    };
    const Case cases[] = {
        {"", "an empty file name"},
        {dangling.string(),
         dangling.string() + ": a symbolic link to nothing (" + (dir / "nowhere/target.json").string() + ")"},
        {loop.string(), loop.string() + ": a symbolic link that loops"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("name \"" + c.name + "\"");
        // The working directory is the temporary folder, so a file made from an empty or relative
        // name would land where the checks below look for it.
        const auto log = runProgram(
            {"env", "-C", dir.path().string(), SPFW_TORVIN, "query", "--profile", kProfile, "--log", c.name});
        EXPECT_EQ(log.exitCode, 2);
        EXPECT_EQ(log.err, "torvin: --log: " + c.reason + "; nothing written\n");
        const auto capture = runProgram({"env", "-C", dir.path().string(), SPFW_TORVIN, "profile", "capture",
                                         "--smbios-dump", kSmallDump, "--force", "--out", c.name});
        EXPECT_EQ(capture.exitCode, 2);
        EXPECT_EQ(capture.err, "torvin: --out: " + c.reason + "; nothing written\n");
        // The name the companion dump would get if ".smbios.bin" were added to an empty --out.
        EXPECT_FALSE(fs::exists(dir / ".smbios.bin"));
        EXPECT_FALSE(fs::exists(dir / "nowhere"));
    }
}

// torvin run by bash with its standard output sent where `redirect` says.
TorvinResult runRedirected(const std::string& redirect, const std::vector<std::string>& args) {
    // After -c and the script, bash takes the next argument as $0 and the rest as "$@". The script
    // can thus run "$0" "$@" with every argument intact, and no path needs quoting.
    std::vector<std::string> argv = {"bash", "-c", redirect, SPFW_TORVIN};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv);
}

TEST(OutputSafety, OutputThatCannotBeWrittenIsAnErrorWithAMessage) {
    TempDir dir;
    // Large on purpose: a short output could fit in the pipe's buffer before the reader leaves,
    // and the write would then succeed.
    const std::vector<std::string> bigQuery = {"query", "--profile", kProfile, "--format", "json", "--repeat", "50"};
    struct Case {
        const char* what;
        std::string redirect;
        std::vector<std::string> args;
        std::string message;
    };
    // On /dev/full every write fails with "No space left on device", and >&- starts the program
    // with descriptor 1 closed. A pipeline returns the status of its last command, here `true`, so
    // PIPESTATUS[0] brings back torvin's own. That must be 1, so the program has to outlive
    // SIGPIPE to report the error. In the log case standard output goes to /dev/null, which leaves
    // the log as the only output that fails.
    const Case cases[] = {
        {"stdout on a full disk", R"("$0" "$@" > /dev/full)", bigQuery,
         "torvin: standard output cannot be written: No space left on device; the output is lost\n"},
        {"a table on a full disk",
         R"("$0" "$@" > /dev/full)",
         {"query", "--profile", kProfile},
         "torvin: standard output cannot be written: No space left on device; the output is lost\n"},
        {"closed stdout",
         R"("$0" "$@" >&-)",
         {"query", "--profile", kProfile},
         "torvin: standard output cannot be written: Bad file descriptor; the output is lost\n"},
        {"a reader that left", R"("$0" "$@" | true; exit "${PIPESTATUS[0]}")", bigQuery,
         "torvin: standard output cannot be written: Broken pipe; the output is lost\n"},
        {"the log on a full disk",
         R"("$0" "$@" > /dev/null)",
         {"query", "--profile", kProfile, "--log", "/dev/full"},
         "torvin: --log /dev/full: cannot be written: No space left on device; the log is incomplete\n"},
        {"classes on a full disk",
         R"("$0" "$@" > /dev/full)",
         {"classes"},
         "torvin: standard output cannot be written: No space left on device; the output is lost\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = runRedirected(c.redirect, c.args);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// A log is appended to, never emptied: what earlier runs wrote stays.
TEST(OutputSafety, RunsSharingALogKeepEveryLine) {
    TempDir dir;
    const fs::path log = dir.writeText("kept.log", "an earlier line\n");
    // Reads the file afresh at each call, so the count follows what the runs have added.
    const auto lines = [&] {
        const std::string text = readFile(log);
        return std::count(text.begin(), text.end(), '\n');
    };
    ASSERT_EQ(runTorvin({"query", "--profile", kProfile, "--log", log.string()}).exitCode, 0);
    const auto afterOne = lines();
    // The run must have logged something; with only the earlier line, 2 * 1 - 1 = 1 would hold for
    // a program that logs nothing.
    ASSERT_GT(afterOne, 1);
    ASSERT_EQ(runTorvin({"query", "--profile", kProfile, "--log", log.string()}).exitCode, 0);
    // The earlier line is counted once and each run adds the same number of lines. With 4 lines a
    // run, the first count is 1 + 4 = 5 and the second 2 * 5 - 1 = 9.
    EXPECT_EQ(lines(), 2 * afterOne - 1);
    EXPECT_EQ(readFile(log).rfind("an earlier line\n", 0), 0u);
}

TEST(OutputSafety, TwoRunsWritingOneLogAtOnceLeaveOnlyWholeLines) {
    TempDir dir;
    const fs::path log = dir / "shared.log";
    // Exactly two tabs to a line: two records run together would bring in more and fail the match.
    const std::regex line(R"([0-9]+\t(core|fdr)\t[^\t]*)");
    for (int trial = 0; trial < 5; ++trial) {
        // The first run goes to the background and the second starts at once, so they overlap.
        // `wait` holds the script until the first has ended too; otherwise the log could be read
        // while it is still being written.
        const auto r = runProgram({"bash", "-c", R"("$0" "$@" > /dev/null & "$0" "$@" > /dev/null; wait)", SPFW_TORVIN,
                                   "query", "--profile", kProfile, "--repeat", "300", "--log", log.string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string text = readFile(log);
        ASSERT_FALSE(text.empty());
        // getline also returns a last line that lacks its newline, so the end of the file is
        // checked by itself.
        EXPECT_EQ(text.back(), '\n');
        std::istringstream lines(text);
        std::string l;
        while (std::getline(lines, l))
            ASSERT_TRUE(std::regex_match(l, line)) << "torn line in trial " << trial << ": " << l;
    }
}

}  // namespace
}  // namespace spfw::test
