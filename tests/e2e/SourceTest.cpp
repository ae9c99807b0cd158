#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "FakeSysfs.h"
#include "UxSupport.h"

namespace spfw::test {
namespace {

namespace fs = std::filesystem;

// The hints in the messages are expected to name this folder under the build tree, so moving the
// profiles there changes the texts these tests compare.
const std::string kSampleProfiles = std::string(SPFW_BUILD_DIR) + "/share/torvin/profiles";

// The lines of standard error that are not copies of log messages.
std::vector<std::string> messageLines(const std::string& err) {
    // A log copy is known by the bracket after the program name: "torvin: [" is dropped, while
    // "torvin: /some/path: reason" is kept. Tests can so demand an exact list of messages whatever
    // the log adds.
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("torvin: [", 0) != 0) lines.push_back(line);
    }
    return lines;
}

TEST(Source, WithoutAnOptionTorvinReadsThisMachine) {
    FakeSysfs machine;
    machine.smbiosTable();
    // The variable must be set before torvin starts, since the program inherits it. It takes
    // machine.machine(), whereas the paths expected in the output are built from machine.root().
    ScopedEnv root("TORVIN_ROOT", machine.machine().string());
    const auto r = runTorvin({"query", "--format", "json", "bios"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto doc = r.json();
    EXPECT_EQ(doc["source"]["kind"], "live");
    EXPECT_EQ(doc["source"]["path"], (machine.root() / "firmware/dmi/tables").string());
    EXPECT_EQ(doc["problems"], nlohmann::json::array());
    const auto& bios = doc["queries"][0]["instances"];
    ASSERT_EQ(bios.size(), 1u) << r.out;
    EXPECT_EQ(bios[0]["class"], "VeltroSG_SystemBIOSElement");
    EXPECT_TRUE(messageLines(r.err).empty()) << r.err;
}

// A machine the kernel was given no name shows "(none)": no name at all, null
// in the document, as it is where gethostname says nothing. Run in a UTS
// namespace of its own, whose name can be set without touching this machine's.
TEST(Source, TheKernelsPlaceholderForNoNameIsNoHostName) {
    const auto r = runProgram({"unshare", "--map-root-user", "--uts", "sh", "-c",
                               "echo '(none)' >/proc/sys/kernel/hostname && exec \"$0\" query --profile \"$1\" "
                               "--format json bios",
                               SPFW_TORVIN, std::string(SPFW_PROFILES_DIR) + "/default.json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.json()["source"]["hostName"].is_null()) << r.json()["source"];
}

TEST(Source, AMachineWithoutATableSaysSoOnceAndExitsFour) {
    FakeSysfs machine;
    // The USB device gives the query something to deliver although the table is absent, so the
    // test can tell a partial result from an empty one.
    machine.usbDevice("1-1", {{"idVendor", "04b3\n"}, {"idProduct", "4010\n"}, {"product", "Console\n"}});
    ScopedEnv root("TORVIN_ROOT", machine.machine().string());
    const std::string tables = (machine.root() / "firmware/dmi/tables").string();
    // One text serves both formats: standard error must hold exactly this line, and the JSON
    // problem must give it again when its source and reason are joined with the same prefix.
    const std::string line = "torvin: " + tables +
                             ": this machine shows no SMBIOS table; use --profile FILE or --smbios-dump FILE; "
                             "sample profiles are in " +
                             kSampleProfiles;
    // The empty list leaves the arguments as they are; the other turns "query bios usb-device"
    // into "query --live bios usb-device". Both must behave alike, as live is the default.
    for (const std::vector<std::string>& source : {std::vector<std::string>{}, {"--live"}}) {
        SCOPED_TRACE(source.empty() ? "the default source" : "--live");
        std::vector<std::string> args{"query", "bios", "usb-device"};
        args.insert(args.begin() + 1, source.begin(), source.end());
        const auto table = runTorvin(args);
        EXPECT_EQ(table.exitCode, 4);
        // Comparing the whole list also proves that the message comes once, though two classes
        // were asked for.
        EXPECT_EQ(messageLines(table.err), std::vector<std::string>{line}) << table.err;
        // What could be read is still printed.
        EXPECT_NE(table.out.find("VeltroSG_USBDevice (1 instance)"), std::string::npos) << table.out;
        EXPECT_NE(table.out.find("No instances of:\n  VeltroSG_SystemBIOSElement\n"), std::string::npos) << table.out;

        args.insert(args.end(), {"--format", "json"});
        const auto doc = runTorvin(args).json();
        ASSERT_EQ(doc["problems"].size(), 1u) << doc["problems"];
        EXPECT_EQ("torvin: " + doc["problems"][0]["source"].get<std::string>() + ": " +
                      doc["problems"][0]["reason"].get<std::string>(),
                  line);
    }
}

// A table that only root may read: a user who is not root hears that root is
// needed; root reads it.
TEST(Source, ATableRefusedToAUserWhoIsNotRootSaysRootIsNeeded) {
    FakeSysfs machine;
    machine.smbiosTable();
    const fs::path tables = machine.root() / "firmware/dmi/tables";
    // Mode 0400 on both files: the owner may read, group and others may not.
    for (const char* file : {"smbios_entry_point", "DMI"}) fs::permissions(tables / file, fs::perms::owner_read);
    // The user below must reach the folders.
    fs::permissions(machine.machine(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    ScopedEnv root("TORVIN_ROOT", machine.machine().string());

    // The program is named by its path and started through runProgram, so that another command can
    // be put in front of it.
    std::vector<std::string> asUser{SPFW_TORVIN, "query", "--format", "json", "bios"};
    // Under root the same query runs twice. The direct run must succeed without problems, which
    // shows that the table itself is good and that only the permissions cause the later refusal.
    if (geteuid() == 0) {
        const auto asRoot = runTorvin({"query", "--format", "json", "bios"});
        EXPECT_EQ(asRoot.exitCode, 0) << asRoot.err;
        EXPECT_EQ(asRoot.json()["problems"], nlohmann::json::array());
        // setpriv changes user and group to 65534 and clears the extra groups. The files were made
        // by root, so this user counts as one of the others and is refused.
        asUser.insert(asUser.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    const auto r = runProgram(asUser);
    EXPECT_EQ(r.exitCode, 4) << r.err;
    const auto problems = r.json()["problems"];
    ASSERT_EQ(problems.size(), 1u) << problems;
    EXPECT_EQ(problems[0]["source"], tables.string());
    const std::string reason = problems[0]["reason"];
    // rfind at position 0 tests only the beginning of the reason; what follows "--profile FILE" is
    // left open.
    EXPECT_EQ(
        reason.rfind("reading the SMBIOS table takes root (cannot read " + (tables / "smbios_entry_point").string() +
                         ": Permission denied); run torvin as root, or use --profile FILE",
                     0),
        0u)
        << reason;
}

// Where the reason is another, root is not named.
TEST(Source, ABrokenTableIsNamedWithoutBlamingPermissions) {
    FakeSysfs machine;
    machine.smbiosTable();
    // The file stays readable and begins with a known marker, but ends long before a full entry
    // point. The failure therefore comes from the content and not from access.
    writeFile(machine.root() / "firmware/dmi/tables/smbios_entry_point", "_SM_ cut short");
    ScopedEnv root("TORVIN_ROOT", machine.machine().string());
    const auto r = runTorvin({"query", "--format", "json", "bios"});
    EXPECT_EQ(r.exitCode, 4);
    const std::string reason = r.json()["problems"][0]["reason"];
    EXPECT_NE(reason.find("entry point"), std::string::npos) << reason;
    EXPECT_EQ(reason.find("root"), std::string::npos) << reason;
    EXPECT_NE(reason.find("sample profiles are in " + kSampleProfiles), std::string::npos) << reason;
}

TEST(Source, AFileThatIsNoSmbiosDumpIsNamed) {
    TempDir dir;
    const fs::path notes = dir.writeText("notes.txt", "# Notes\nnot a table\n");
    const auto r = runTorvin({"query", "--smbios-dump", notes.string(), "bios"});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(messageLines(r.err),
              std::vector<std::string>{"torvin: " + notes.string() +
                                       ": not an SMBIOS dump: no entry point: the data does not begin with _SM3_, "
                                       "_SM_ or _DMI_"})
        << r.err;
    const auto doc = runTorvin({"query", "--smbios-dump", notes.string(), "--format", "json", "bios"}).json();
    EXPECT_EQ(doc["source"]["kind"], "dump");
    EXPECT_EQ(doc["source"]["path"], notes.string());

    // A name with a line break still makes one line.
    const fs::path twoLines = dir.writeText("notes\nfake.txt", "not a table\n");
    // The line feed in the name must come out as the four characters \x0A, which keeps the message
    // on one line and stops a file name from forging a second one.
    const auto broken = runTorvin({"query", "--smbios-dump", twoLines.string(), "bios"});
    EXPECT_EQ(broken.exitCode, 4);
    EXPECT_NE(broken.err.find("torvin: " + (dir / "notes\\x0Afake.txt").string() + ": not an SMBIOS dump: "),
              std::string::npos)
        << broken.err;
}

}  // namespace
}  // namespace spfw::test
