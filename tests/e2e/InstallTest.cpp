#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "UxSupport.h"

namespace spfw::test {
namespace {

namespace fs = std::filesystem;

// The platform libraries: torvin carries their code and the modules it loads
// find their symbols in it, so an install holds none of them, neither in
// torvin's folder lib/torvin/ nor in lib/, where another package's
// libsmbios.so may be.
const char* const kPlatformLibraries[] = {"libtorvincore.so", "libsmbios.so", "libspdriver.so"};

// Every library the binary needs resolves, and none of them is a platform
// library.
void expectNoPlatformLibraryNeeded(const fs::path& binary) {
    const auto ldd = runProgram({"ldd", binary.string()});
    ASSERT_EQ(ldd.exitCode, 0) << binary << ldd.err;
    EXPECT_EQ(ldd.out.find("not found"), std::string::npos) << binary << ":\n" << ldd.out;
    for (const char* library : kPlatformLibraries) {
        EXPECT_EQ(ldd.out.find(library), std::string::npos) << binary << " needs " << library << ":\n" << ldd.out;
    }
}

// The SP library's FreeIPMI module, wherever the tree keeps it.
fs::path freeIpmiModule(const fs::path& prefix) {
    for (const auto& entry : fs::recursive_directory_iterator(prefix)) {
        if (entry.path().filename() == "libspdriver_freeipmi.so") return entry.path();
    }
    return {};
}

// The manual page: every section a page has, once; FILES and EXAMPLES name
// the prefix the tree was installed to; man renders it without a warning.
void expectManualPage(const fs::path& page, const std::string& installedPrefix) {
    const auto text = runProgram({"gzip", "-dc", page.string()});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    for (const char* section :
         {".SH NAME\n", ".SH SYNOPSIS\n", ".SH DESCRIPTION\n", ".SH OPTIONS\n", ".SH CLASSES\n", ".SH \"EXIT STATUS\"\n",
          ".SH ENVIRONMENT\n", ".SH FILES\n", ".SH EXAMPLES\n", ".SH \"SEE ALSO\"\n"}) {
        const auto at = text.out.find(section);
        EXPECT_NE(at, std::string::npos) << section;
        EXPECT_EQ(text.out.rfind(section), at) << section << " twice";
    }
    EXPECT_EQ(text.out.find("Exit codes:"), std::string::npos) << "the shared footer once, under EXIT STATUS";
    std::string escapedPrefix;
    for (char c : installedPrefix) escapedPrefix += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(text.out.find("\\fI" + escapedPrefix + "/share/torvin/profiles/*.json\\fR"), std::string::npos)
        << text.out;
    // CLASSES: every class a query can name, with its alias, as `torvin classes` has them.
    const fs::path prefix = page.parent_path().parent_path().parent_path().parent_path();  // share/man/man1
    const auto classes = runProgram({(prefix / "bin/torvin").string(), "classes"});
    ASSERT_EQ(classes.exitCode, 0) << classes.err;
    const auto section = text.out.find(".SH CLASSES\n");
    ASSERT_NE(section, std::string::npos);
    std::istringstream lines(classes.out);
    std::size_t listed = 0;
    for (std::string line; std::getline(lines, line); ++listed) {
        std::istringstream words(line);
        std::string name, alias;
        words >> name >> alias;
        std::string escapedAlias;
        for (char c : alias) escapedAlias += c == '-' ? std::string("\\-") : std::string(1, c);
        const auto at = text.out.find("\n" + name + " ", section);
        EXPECT_TRUE(at != std::string::npos && text.out.find(escapedAlias, at) < text.out.find('\n', at + 1))
            << name << " " << alias;
    }
    EXPECT_GE(listed, 20u) << classes.out;
    const auto rendered = runProgram({"man", "--warnings", "-l", page.string()});
    EXPECT_EQ(rendered.exitCode, 0);
    EXPECT_EQ(rendered.err, "");
    EXPECT_NE(rendered.out.find("TORVIN_BMC_PASSWORD"), std::string::npos);
}

// The installed completion, in bash with bash-completion, as a user's shell
// has it: commands, --format values, class aliases from `torvin classes`.
void expectCompletion(const fs::path& prefix) {
    const std::string script = R"(source /usr/share/bash-completion/bash_completion
source "$1"
shift
COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
_torvin
printf '%s\n' "${COMPREPLY[@]}")";
    const std::string completion = (prefix / "share/bash-completion/completions/torvin").string();
    const std::string torvin = (prefix / "bin/torvin").string();
    struct Case {
        std::vector<std::string> words;
        std::string expected;
    };
    const Case cases[] = {
        {{torvin, "pro"}, "profile\n"},
        {{torvin, "query", "--format", "m"}, "mof\n"},
        {{torvin, "query", "--live", "sp"}, "sp\nsp-bootrom\n"},
        {{torvin, "query", "VeltroSG_V"}, "VeltroSG_Vpd\nVeltroSG_Vexa\n"},
        {{torvin, "query", "--live", "power-"}, "power-supply\n"},
        {{torvin, "query", "Torvin_P"}, "Torvin_PhysicalMemory\nTorvin_PowerSupplyPackage\n"},
        {{torvin, "profile", "ca"}, "capture\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{"bash", "-c", script, "bash", completion};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        const auto r = runProgram(argv);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.expected) << c.words.back() << "\n" << r.err;
    }
}

// What torvin must do wherever its tree is: find its plug-in and
// sample profile there, and load the project's libraries from there.
void expectWorkingTree(const fs::path& prefix) {
    const std::string torvin = (prefix / "bin/torvin").string();
    const fs::path profiles = prefix / "share/torvin/profiles";
    const auto query =
        runProgram({torvin, "query", "--profile", (profiles / "default.json").string(), "--format", "json"});
    ASSERT_EQ(query.exitCode, 0) << query.err;
    EXPECT_FALSE(query.json()["queries"][0]["instances"].empty());
    // On a machine without a table, torvin points at the sample profiles of its own tree.
    const TempDir noTable;
    const ScopedEnv root("TORVIN_ROOT", noTable.path().string());
    const auto live = runProgram({torvin, "query"});
    EXPECT_EQ(live.exitCode, 4);
    EXPECT_NE(live.err.find("sample profiles are in " + profiles.string() + "\n"), std::string::npos) << live.err;
    const auto classes = runProgram({torvin, "classes"});
    EXPECT_NE(classes.out.find("served by SPFirmwareVPD"), std::string::npos) << classes.out << classes.err;

    const fs::path module = freeIpmiModule(prefix);
    EXPECT_EQ(module.parent_path(), prefix / "lib/torvin");
    for (const fs::path& binary : {prefix / "bin/torvin", prefix / "lib/torvin/plugins/spfirmwarevpd.pi.so", module}) {
        expectNoPlatformLibraryNeeded(binary);
    }
}

// What an install adds for a person: the manual page, compressed only; the
// bash completion; the documents the README links to, where its links lead.
void expectInstalledForAPerson(const fs::path& prefix, const std::string& installedPrefix) {
    EXPECT_FALSE(fs::exists(prefix / "share/man/man1/torvin.1")) << "manual pages are installed compressed only";
    expectManualPage(prefix / "share/man/man1/torvin.1.gz", installedPrefix);
    expectCompletion(prefix);
    for (const char* document :
         {"README.md", "docs/cli.md", "docs/profiles.md", "docs/ipmi.md", "docs/performance.md"}) {
        EXPECT_TRUE(fs::exists(prefix / "share/doc/spfirmwarevpd" / document)) << document;
    }
}

// An installed tree has nothing of the project straight in lib/, and no
// platform library, which nothing it holds would load.
void expectNoPublicLibraries(const fs::path& prefix) {
    for (const char* library : kPlatformLibraries) {
        EXPECT_FALSE(fs::exists(prefix / "lib" / library)) << library << " lies in the public library folder";
        EXPECT_FALSE(fs::exists(prefix / "lib/torvin" / library)) << library << " is installed, and nothing loads it";
    }
    EXPECT_FALSE(fs::exists(prefix / "lib/libspdriver_freeipmi.so"));
}

// Builds the Debian package into `dir` and returns its path.
fs::path buildPackage(const fs::path& dir) {
    const auto pack = runProgram(
        {SPFW_CPACK, "--config", std::string(SPFW_BUILD_DIR) + "/CPackConfig.cmake", "-G", "DEB", "-B", dir.string()});
    EXPECT_EQ(pack.exitCode, 0) << pack.out << pack.err;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".deb") return entry.path();
    }
    ADD_FAILURE() << "cpack wrote no .deb: " << pack.out << pack.err;
    return {};
}

// The build tree has the layout of an install.
TEST(Install, BuildTreeHasTheLayoutOfAnInstall) { expectWorkingTree(SPFW_BUILD_DIR); }

TEST(Install, TorvinRunsFromAnInstallPrefix) {
    TempDir dir;
    const auto install = runProgram({SPFW_CMAKE, "--install", SPFW_BUILD_DIR, "--prefix", (dir / "prefix").string()});
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    expectWorkingTree(dir / "prefix");
    expectInstalledForAPerson(dir / "prefix", (dir / "prefix").string());
    expectNoPublicLibraries(dir / "prefix");
}

// IPMI needs the module: a tree without it still answers every other run, and
// a --bmc run says what is missing.
TEST(Install, TreeWithoutTheFreeIpmiModuleNamesItForBmc) {
    TempDir dir;
    const fs::path prefix = dir / "prefix";
    ASSERT_EQ(runProgram({SPFW_CMAKE, "--install", SPFW_BUILD_DIR, "--prefix", prefix.string()}).exitCode, 0);
    const fs::path module = freeIpmiModule(prefix);
    ASSERT_FALSE(module.empty());
    fs::remove(module);
    const std::string torvin = (prefix / "bin/torvin").string();
    const std::string profile = (prefix / "share/torvin/profiles/default.json").string();
    EXPECT_EQ(runProgram({torvin, "query", "--profile", profile, "VeltroSG_SystemBIOSElement"}).exitCode, 0);
    const auto bmc =
        runProgram({torvin, "query", "--bmc", "127.0.0.1:9", "--bmc-user", "admin", "VeltroSG_SystemBIOSElement"});
    EXPECT_EQ(bmc.exitCode, 2) << bmc.err;
    EXPECT_NE(bmc.err.find("torvin: --bmc: IPMI: the SP library's FreeIPMI module " + module.string() + " is missing"),
              std::string::npos)
        << bmc.err;
}

TEST(Install, DebianPackageNamesItsDependenciesAndRunsWhereUnpacked) {
    TempDir dir;
    const fs::path deb = buildPackage(dir / "pack");
    ASSERT_FALSE(deb.empty());
    const std::string depends = runProgram({"dpkg-deb", "--field", deb.string(), "Depends"}).out;
    // libfreeipmi17 comes in through the SP library's FreeIPMI module.
    for (const char* package : {"libc6", "libstdc++6", "libgcc-s1", "libfreeipmi17"}) {
        EXPECT_NE(depends.find(package), std::string::npos) << depends;
    }
    ASSERT_EQ(runProgram({"dpkg-deb", "-x", deb.string(), (dir / "root").string()}).exitCode, 0);
    expectWorkingTree(dir / "root/usr");
    expectInstalledForAPerson(dir / "root/usr", "/usr");
    expectNoPublicLibraries(dir / "root/usr");
}

// lintian, Debian's package checker, finds no error in the package (its
// warnings are printed, for the record).
TEST(Install, DebianPackagePassesLintian) {
    TempDir dir;
    const fs::path deb = buildPackage(dir / "pack");
    ASSERT_FALSE(deb.empty());
    const auto lintian = runProgram({"lintian", "--tag-display-limit", "0", deb.string()});
    std::cout << lintian.out << lintian.err;
    // Exit code 1 is lintian's "an error was found"; anything above is lintian failing to run.
    EXPECT_EQ(lintian.exitCode, 0) << lintian.out << lintian.err;
    EXPECT_EQ(lintian.out.find("E: "), std::string::npos) << lintian.out;
}

}  // namespace
}  // namespace spfw::test
