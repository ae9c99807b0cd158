#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "UxSupport.h"

namespace spfw::test {
namespace {

// torvin with standard error on a terminal (a pseudo-terminal) and standard
// output in a file: what the terminal showed.
struct TerminalRun {
    int exitCode = -1;
    std::string terminal;
    std::string out;
};

TerminalRun runWithTerminalStderr(std::vector<std::string> args, const std::filesystem::path& outFile) {
    args.insert(args.begin(), SPFW_TORVIN);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    TerminalRun run;
    if (pid < 0) {
        ADD_FAILURE() << "forkpty failed";
        return run;
    }
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
        run.terminal.append(buffer, static_cast<std::size_t>(n));
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFile(outFile);
    return run;
}

TEST(ProgressLine, ALongQueryShowsItsStepsOnTheTerminalAndErasesThem) {
    // Every SP command takes 100 ms: the first query runs for more than a second.
    auto profile = nlohmann::json::parse(readFile(std::filesystem::path(SPFW_PROFILES_DIR) / "default.json"));
    profile["sp"]["latencyMs"] = 100;
    TempProfile slow(profile.dump());
    TempDir dir;
    const auto run = runWithTerminalStderr({"query", "--profile", slow.path(), "--log-level", "0"}, dir / "out");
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
