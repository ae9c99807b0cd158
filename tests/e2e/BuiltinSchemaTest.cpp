// A run keeps to the schema compiled into torvin without opening a MOF
// file, and a folder the user names with TORVIN_SCHEMA_DIR takes its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "UxSupport.h"

namespace spfw::test {
namespace {

namespace fs = std::filesystem;

// A copy of the project's schema with one class more, or without the
// plug-in's classes: what a user points torvin at.
struct UserSchema {
    TempDir dir{"torvin-schema"};
    explicit UserSchema(bool withPluginClasses) {
        // The files are named one by one, so a MOF file added to schema/ stays out of this copy
        // until its name is added here. copy_file throws when a source is missing, which stops the
        // test before torvin is run on half a schema.
        for (const char* file : {"00-qualifiers.mof", "neighbours.mof", "spfirmwarevpd.mof"}) {
            if (withPluginClasses || std::string(file) != "spfirmwarevpd.mof") {
                fs::copy_file(fs::path(SPFW_SCHEMA_DIR) / file, dir / file);
            }
        }
        // This class is the marker of the user's folder: the tests take Site_Rack in the output,
        // or this file in a trace, as proof that the folder was read.
        dir.writeText("zz-site.mof", "class Site_Rack { [Key] string Name; };\n");
    }
};

TEST(BuiltinSchema, AFolderInTorvinSchemaDirTakesThePlaceOfTheBuiltInOne) {
    const UserSchema full(true);
    const UserSchema neighboursOnly(false);
    const std::string kProfile = std::string(SPFW_PROFILES_DIR) + "/default.json";
    struct Case {
        const char* what;
        // An unset variable (nullopt) and one set to empty text are separate cases, and both have
        // to lead to the built-in schema.
        std::optional<std::string> folder;
        std::vector<std::string> args;
        int exitCode;
        std::string inOutput;  // standard output, or standard error for a failed run
        bool siteClassShown;
    };
    // The two failures differ in exit code: a class the folder does not declare is bad usage (2),
    // a folder that cannot be read is 3. The query types site_rack in lower case and expects
    // Site_Rack, the spelling of the declaration.
    const Case cases[] = {
        {"unset: built in", std::nullopt, {"classes"}, 0, "VeltroSG_SystemBIOSElement", false},
        {"empty: built in", "", {"classes"}, 0, "VeltroSG_SystemBIOSElement", false},
        {"a folder with a class more", full.dir.path().string(), {"classes"}, 0, "VeltroSG_SystemBIOSElement", true},
        {"a folder without the plug-in's classes",
         neighboursOnly.dir.path().string(),
         {"query", "--profile", kProfile, "VeltroSG_SystemBIOSElement"},
         2,
         "torvin: query: no class is named \"VeltroSG_SystemBIOSElement\"",
         false},
        {"the query of a class only the folder declares",
         full.dir.path().string(),
         {"query", "--profile", kProfile, "--format", "json", "site_rack"},
         0,
         "\"Site_Rack\"",
         true},
        {"a folder that does not exist",
         "/nonexistent/schema",
         {"classes"},
         3,
         "torvin: cannot read the class schema: /nonexistent/schema: ",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedEnv env("TORVIN_SCHEMA_DIR", c.folder);
        const auto r = runTorvin(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        // The stream is chosen by the expected exit code, not the actual one, so a failed run has
        // to explain itself on standard error.
        EXPECT_NE((c.exitCode == 0 ? r.out : r.err).find(c.inOutput), std::string::npos) << r.out << r.err;
        EXPECT_EQ(r.out.find("Site_Rack") != std::string::npos, c.siteClassShown) << r.out;
    }
}

// The kernel's account of the files a run opens (strace), as the FreeIPMI
// test has the dynamic loader's of the files it maps.
std::string filesOpened(const std::vector<std::string>& args) {
    const TempDir dir;
    const fs::path trace = dir / "trace";
    // -f follows child processes too, trace=%file keeps the system calls that take a file name,
    // and -o keeps the trace apart from torvin's own output. Calls that fail are recorded as well,
    // so even a vain look for a file shows.
    std::vector<std::string> argv = {SPFW_STRACE, "-f", "-qq", "-e", "trace=%file", "-o", trace.string(), SPFW_TORVIN};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto r = runProgram(argv);
    EXPECT_NE(r.exitCode, -1) << r.err;
    // The returned text is built before dir is destroyed, so the trace is still there to be read.
    return readFile(trace);
}

TEST(BuiltinSchema, ARunOnTheBuiltInSchemaOpensNoMofFile) {
    const std::string dump = std::string(SPFW_TEST_DATA_DIR) + "/smbios/sidero-supermicro-sys-1027r-wrf.bin";
    const std::string profile = std::string(SPFW_PROFILES_DIR) + "/default.json";
    const std::vector<std::vector<std::string>> runs = {
        {"query", "--smbios-dump", dump, "--format", "json", "VeltroSG_SystemBIOSElement"},
        {"query", "--profile", profile, "--format", "mof"},
        {"classes"},
        {"profile", "check", profile},
    };
    const UserSchema user(true);
    for (const auto& args : runs) {
        // The first and last arguments tell the runs apart in a failure, as in "query mof" or
        // "classes classes".
        SCOPED_TRACE(args[0] + " " + args.back());
        {
            // The inner braces end this setting before the second ScopedEnv sets the same
            // variable.
            const ScopedEnv env("TORVIN_SCHEMA_DIR", std::nullopt);
            const std::string opened = filesOpened(args);
            // strace prints paths in quotes, so the closing quote ties the match to the end of a
            // path. The argument "mof" of --format, which the trace of the program's start shows,
            // has no dot before it and does not match.
            EXPECT_EQ(opened.find(".mof\""), std::string::npos) << opened;
            EXPECT_EQ(opened.find("share/torvin/schema\""), std::string::npos) << opened;
        }
        // The same trace sees the files of a folder the user names.
        const ScopedEnv env("TORVIN_SCHEMA_DIR", user.dir.path().string());
        // Without this counterpart the checks above would also pass if the trace were empty or
        // missed the schema reader's files.
        EXPECT_NE(filesOpened(args).find((user.dir / "zz-site.mof").string() + "\""), std::string::npos);
    }
}

}  // namespace
}  // namespace spfw::test
