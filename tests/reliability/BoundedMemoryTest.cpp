// What a run holds stays bounded however large its input or however long the
// run: a profile is converted as it is read instead of being held as a JSON
// document, and a repeated query writes each run as it ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "RunTorvin.h"
#include "TempDir.h"

extern char** environ;

namespace spfw::test {
namespace {

const std::string kProfile = std::string(SPFW_PROFILES_DIR) + "/default.json";

// torvin started with its standard output on a pipe (or on /dev/null when
// `pipeOut` is false). Under AddressSanitizer freed memory waits in a
// quarantine that would count as the run's own: it is turned off.
struct Started {
    pid_t pid = -1;
    int out = -1;
};

Started start(const std::vector<std::string>& args, bool pipeOut) {
    std::vector<std::string> argv = {SPFW_TORVIN};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cArgv;
    for (std::string& a : argv) cArgv.push_back(a.data());
    cArgv.push_back(nullptr);

    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::string(*e).rfind("ASAN_OPTIONS=", 0) != 0) env.emplace_back(*e);
    }
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") +
                  "quarantine_size_mb=0");
    std::vector<char*> cEnv;
    for (std::string& e : env) cEnv.push_back(e.data());
    cEnv.push_back(nullptr);

    int fds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pipeOut) {
        EXPECT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    Started started;
    EXPECT_EQ(posix_spawn(&started.pid, SPFW_TORVIN, &actions, nullptr, cArgv.data(), cEnv.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    if (pipeOut) {
        close(fds[1]);
        started.out = fds[0];
    }
    return started;
}

// The peak resident memory of one whole run of torvin, in KiB.
long peakKiB(const std::vector<std::string>& args) {
    const Started run = start(args, false);
    int status = 0;
    rusage usage{};
    EXPECT_EQ(wait4(run.pid, &status, 0, &usage), run.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "torvin " << args.at(0) << " failed";
    return usage.ru_maxrss;
}

// A profile of `nodes` nodes with `dimms` DIMMs each, answered with typed
// answers as a big server's profile is.
std::string bigProfile(int nodes, int dimms) {
    std::string text = R"({"format": 1, "description": "big", "sp": {"kind": "dot", "nodes": [)";
    for (int n = 0; n < nodes; ++n) {
        text += n == 0 ? "{\"dot\": [" : "]}, {\"dot\": [";
        for (int d = 1; d <= dimms; ++d) {
            text += (d == 1 ? R"({"path": "4.3.5.11.)" : R"(, {"path": "4.3.5.11.)") + std::to_string(d) +
                    R"(", "data": "00 00 7F 00", "answer": {"dimm": {"manufacturer": "7F 7F 01", "location": )" +
                    std::to_string(d) + R"(, "partNumber": "PN)" + std::to_string(n * 1000 + d) +
                    R"(", "revision": "A1", "serial": "01020304"}}})";
        }
    }
    return text + "]}]}}\n";
}

TEST(BoundedMemory, LoadingAProfileHoldsAFewTimesItsFileNotItsJsonDocument) {
    TempDir dir;
    const std::filesystem::path big = dir.path() / "big.json";
    std::ofstream(big) << bigProfile(64, 250);
    const std::filesystem::path small = dir.path() / "small.json";
    std::ofstream(small) << bigProfile(1, 2);
    const long fileKiB = static_cast<long>(std::filesystem::file_size(big) / 1024);
    const long base = peakKiB({"profile", "check", small.string()});
    const long loaded = peakKiB({"profile", "check", big.string()});
    // The whole document held as JSON took 8 times the file; the converted
    // answers take less than 1 now (the text is read in chunks), 4 under
    // AddressSanitizer, whose redzones weigh on every small allocation.
    EXPECT_LT(loaded - base, 6 * fileKiB) << "KiB held for a profile of " << fileKiB << " KiB";
}

// Bytes of standard output until `marker` shows or `seconds` pass.
std::string readUntil(int fd, const std::string& marker, int seconds) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buffer[65536];
    while (got.find(marker) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

TEST(BoundedMemory, ARepeatedQueryIsWrittenRunByRunWhileItRuns) {
    const std::string most = "2147483647";
    struct Case {
        const char* format;
        std::string secondRun;  // what shows that the first run is written whole
    };
    const Case cases[] = {
        {"table", "Query 2 of " + most + "\n"},
        {"mof", "// Query 2 of " + most + "\n"},
        {"json", "\n    },\n    {\n      \"classes\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const Started run = start({"query", "--profile", kProfile, "--format", c.format, "--repeat", most}, true);
        const std::string got = readUntil(run.out, c.secondRun, 60);
        EXPECT_NE(got.find(c.secondRun), std::string::npos) << got.substr(0, 400);
        kill(run.pid, SIGKILL);
        close(run.out);
        waitpid(run.pid, nullptr, 0);
    }
}

TEST(BoundedMemory, ARepeatedQueryHoldsOneRunHoweverManyItRuns) {
    for (const char* format : {"json", "table", "mof", "prometheus"}) {
        SCOPED_TRACE(format);
        const long once = peakKiB({"query", "--profile", kProfile, "--format", format, "--repeat", "2"});
        const long often = peakKiB({"query", "--profile", kProfile, "--format", format, "--repeat", "3000"});
        // Every run kept until the end took about 13 KiB each: 39 MiB here.
        EXPECT_LT(often - once, 8 * 1024) << "KiB more for 3000 runs than for 2";
    }
}

}  // namespace
}  // namespace spfw::test
