/*
 * Runs torvin with --help for the program and its subcommands, and checks that the expected
 * options appear and that the lines fit an 80 column terminal.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "UxSupport.h"

namespace spfw::test {
namespace {

TEST(Help, EveryCommandListsItsOptionsWithin80Columns) {
    struct Case {
        std::vector<std::string> command;
        std::vector<const char*> options;
    };
    const Case cases[] = {
        {{}, {"query", "classes", "profile", "--version", "Exit codes:", "TORVIN_ROOT"}},
        {{"query"},
         {"--profile FILE", "--live", "--smbios-dump FILE", "--plugin PATH", "--format FORMAT", "--repeat N",
          "--log-level N", "--log FILE", "CLASS", "mof"}},
        {{"classes"}, {"--help"}},
        {{"profile"}, {"check", "capture"}},
        {{"profile", "check"}, {"FILE"}},
        {{"profile", "capture"}, {"--out FILE", "--smbios-dump FILE", "--description TEXT", "--force", ".smbios.bin"}},
    };
    for (const Case& c : cases) {
        auto args = c.command;
        // With the empty command this makes plain torvin --help.
        args.push_back("--help");
        const auto r = runTorvin(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        for (const char* option : c.options)
            EXPECT_NE(r.out.find(option), std::string::npos) << option << "\n" << r.out;
        std::istringstream lines(r.out);
        // size() counts bytes, so a character of several UTF-8 bytes takes more than one of the
        // 80.
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    }
    // Without --help the missing option must be a usage error, exit code 2.
    EXPECT_EQ(runTorvin({"profile", "capture"}).exitCode, 2) << "--out is required";
}

}  // namespace
}  // namespace spfw::test
