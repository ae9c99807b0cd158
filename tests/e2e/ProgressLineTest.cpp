#include <gtest/gtest.h>

#include <regex>

#include "UxSupport.h"

namespace spfw::test {
namespace {

TEST(ProgressLine, ALongQueryShowsItsStepsOnTheTerminalAndErasesThem) {
    // Every SP command takes 100 ms: the first query runs for more than a second.
    auto profile = nlohmann::json::parse(readFile(std::filesystem::path(SPFW_PROFILES_DIR) / "default.json"));
    profile["sp"]["latencyMs"] = 100;
    TempProfile slow(profile.dump());
    TempDir dir;
    const auto run = runOnTerminal({"query", "--profile", slow.path(), "--log-level", "0"}, dir / "out");
    ASSERT_EQ(run.exitCode, 0) << run.terminal;
    const std::string erase = "\r\033[K";
    // Spinner, seconds so far, and the step being run.
    const std::regex frame("\r\x1b\\[K[-|/\\\\] torvin: [0-9]+\\.[0-9]s [^\r\n]+");
    const auto frames =
        std::distance(std::sregex_iterator(run.terminal.begin(), run.terminal.end(), frame), std::sregex_iterator());
    EXPECT_GE(frames, 2) << "no progress line with a step:\n" << run.terminal;
    // Done: the line is erased, and nothing follows.
    EXPECT_EQ(run.terminal.substr(run.terminal.size() - erase.size()), erase) << run.terminal;
    // Log lines for standard error go above the indicator, each at the start of a line.
    for (auto at = run.terminal.find("torvin: ["); at != std::string::npos;
         at = run.terminal.find("torvin: [", at + 1)) {
        const bool lineStart = at == 0 || run.terminal[at - 1] == '\n' ||
                               run.terminal.compare(at - erase.size(), erase.size(), erase) == 0;
        EXPECT_TRUE(lineStart) << run.terminal.substr(at > 40 ? at - 40 : 0, 80);
    }
    EXPECT_EQ(run.out.find('\033'), std::string::npos) << "standard output is a file";
    EXPECT_NE(run.out.find("VeltroSG_SystemBIOSElement (1 instance)"), std::string::npos) << run.out;
}

TEST(ProgressLine, NothingOfItWhenStandardErrorIsNoTerminal) {
    auto profile = nlohmann::json::parse(readFile(std::filesystem::path(SPFW_PROFILES_DIR) / "default.json"));
    profile["sp"]["latencyMs"] = 50;
    TempProfile slow(profile.dump());
    const auto r = runTorvin({"query", "--profile", slow.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find('\033'), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
}

}  // namespace
}  // namespace spfw::test

namespace spfw::test {
namespace {

// NO_COLOR drops the bold headings; a dumb terminal gets no escape sequence
// at all, so no progress line either.
TEST(TerminalEscapes, FollowNoColorAndDumbTerminals) {
    auto profile = nlohmann::json::parse(readFile(std::filesystem::path(SPFW_PROFILES_DIR) / "default.json"));
    profile["sp"]["latencyMs"] = 50;
    TempProfile slow(profile.dump());
    struct Case {
        const char* what;
        std::optional<std::string> noColor, term;
        bool bold, progress;
    };
    const Case cases[] = {
        {"a terminal", std::nullopt, "xterm", true, true},
        {"NO_COLOR", "1", "xterm", false, true},
        {"an empty NO_COLOR", "", "xterm", true, true},
        {"TERM=dumb", std::nullopt, "dumb", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv noColor("NO_COLOR", c.noColor);
        ScopedEnv term("TERM", c.term);
        const auto run = runOnTerminal({"query", "--profile", slow.path(), "vexa", "bios"});
        ASSERT_EQ(run.exitCode, 0) << run.terminal;
        const auto table =
            run.terminal.find(c.bold ? "\033[1mVeltroSG_Vexa\033[0m (1 instance)" : "VeltroSG_Vexa (1 instance)");
        ASSERT_NE(table, std::string::npos) << run.terminal;
        EXPECT_EQ(run.terminal.find("\033[1m") != std::string::npos, c.bold) << run.terminal.substr(table);
        EXPECT_EQ(run.terminal.find("\r\033[K") != std::string::npos, c.progress) << run.terminal.substr(0, 200);
        if (!c.bold && !c.progress) {
            EXPECT_EQ(run.terminal.find('\033'), std::string::npos) << run.terminal;
        }
    }
}

}  // namespace
}  // namespace spfw::test
