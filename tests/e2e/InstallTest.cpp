#include <gtest/gtest.h>

#include <sstream>

#include "UxSupport.h"

namespace spfw::test {
namespace {

namespace fs = std::filesystem;

// The SP library's FreeIPMI module, wherever the tree keeps it.
fs::path freeIpmiModule(const fs::path& prefix) {
    for (const auto& entry : fs::recursive_directory_iterator(prefix)) {
        if (entry.path().filename() == "libspdriver_freeipmi.so") return entry.path();
    }
    return {};
}

// What an installed torvin must do wherever its tree is: find its plug-in,
// schema and sample profile there, and load the project's libraries from there.
void expectWorkingTree(const fs::path& prefix) {
    const std::string torvin = (prefix / "bin/torvin").string();
    const fs::path profiles = prefix / "share/torvin/profiles";
    const auto query = runProgram({torvin, "query", "--profile", (profiles / "default.json").string(), "--format", "json"});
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
    EXPECT_TRUE(fs::exists(prefix / "share/man/man1/torvin.1.gz"));

    for (const fs::path& binary :
         {prefix / "bin/torvin", prefix / "lib/torvin/plugins/spfirmwarevpd.pi.so", freeIpmiModule(prefix)}) {
        const auto ldd = runProgram({"ldd", binary.string()});
        std::istringstream lines(ldd.out);
        for (std::string line; std::getline(lines, line);) {
            for (const char* library : {"libtorvincore.so", "libsmbios.so", "libspdriver.so"}) {
                if (line.find(library) == std::string::npos) continue;
                const auto arrow = line.find("=> ");
                ASSERT_NE(arrow, std::string::npos) << line;
                const fs::path resolved = fs::canonical(line.substr(arrow + 3, line.find(" (") - arrow - 3));
                EXPECT_EQ(resolved.parent_path(), fs::canonical(prefix / "lib")) << binary << ": " << line;
            }
        }
    }
}

TEST(Install, TorvinRunsFromAnInstallPrefix) {
    TempDir dir;
    const auto install = runProgram({SPFW_CMAKE, "--install", SPFW_BUILD_DIR, "--prefix", (dir / "prefix").string()});
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    expectWorkingTree(dir / "prefix");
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
    const auto bmc = runProgram({torvin, "query", "--bmc", "127.0.0.1:9", "--bmc-user", "admin", "VeltroSG_SystemBIOSElement"});
    EXPECT_EQ(bmc.exitCode, 2) << bmc.err;
    EXPECT_NE(bmc.err.find("torvin: --bmc: IPMI: the SP library's FreeIPMI module " + module.string() + " is missing"),
              std::string::npos)
        << bmc.err;
}

TEST(Install, DebianPackageNamesItsDependenciesAndRunsWhereUnpacked) {
    TempDir dir;
    const auto pack = runProgram({SPFW_CPACK, "--config", std::string(SPFW_BUILD_DIR) + "/CPackConfig.cmake", "-G",
                                  "DEB", "-B", (dir / "pack").string()});
    ASSERT_EQ(pack.exitCode, 0) << pack.out << pack.err;
    fs::path deb;
    for (const auto& entry : fs::directory_iterator(dir / "pack")) {
        if (entry.path().extension() == ".deb") deb = entry.path();
    }
    ASSERT_FALSE(deb.empty()) << pack.out;
    const std::string depends = runProgram({"dpkg-deb", "--field", deb.string(), "Depends"}).out;
    // libfreeipmi17 comes in through the SP library's FreeIPMI module.
    for (const char* package : {"libc6", "libstdc++6", "libgcc-s1", "libfreeipmi17"}) {
        EXPECT_NE(depends.find(package), std::string::npos) << depends;
    }
    ASSERT_EQ(runProgram({"dpkg-deb", "-x", deb.string(), (dir / "root").string()}).exitCode, 0);
    expectWorkingTree(dir / "root/usr");
}

}  // namespace
}  // namespace spfw::test
