// The files of profile capture: made where no link leads them, and put in
// place as a pair, so that concurrent captures never mix.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <future>
#include <thread>

#include "HostileSupport.h"

namespace spfw::test {
namespace {

namespace fs = std::filesystem;

// Runs `argv` and, once the program has opened `watched`, does `meanwhile`.
TorvinResult runAndActOnOpen(const std::vector<std::string>& argv, const fs::path& watched,
                             const std::function<void()>& meanwhile) {
    const int inotify = inotify_init1(IN_CLOEXEC);
    EXPECT_GE(inotify, 0);
    EXPECT_GE(inotify_add_watch(inotify, watched.c_str(), IN_OPEN), 0);
    auto run = std::async(std::launch::async, [&] { return runProgram(argv); });
    pollfd ready{inotify, POLLIN, 0};
    EXPECT_EQ(poll(&ready, 1, 20'000), 1) << "the program never opened " << watched;
    meanwhile();
    close(inotify);
    return run.get();
}

// capture reads the table after it has checked its outputs; a link made at
// the dump's name then, leading to a file the user never named, must not be
// written through, with --force or without.
TEST(CaptureFiles, ALinkMadeAtTheDumpAfterTheCheckIsNotWrittenThrough) {
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "--force" : "without --force");
        TempDir dir;
        // Large enough that the capture still runs when the link is made.
        const fs::path table = dir.write("table.bin", dump64(minimalStructures(30'000)));
        const fs::path victim = dir.writeText("victim", "not torvin's\n");
        const fs::path out = dir / "server.json";
        std::vector<std::string> argv = {SPFW_TORVIN,    "profile", "capture",   "--smbios-dump",
                                         table.string(), "--out",   out.string()};
        if (force) argv.push_back("--force");
        const auto r = runAndActOnOpen(argv, table, [&] { fs::create_symlink(victim, dir / "server.smbios.bin"); });
        EXPECT_EQ(readFile(victim), "not torvin's\n");
        if (force) {
            // The link is replaced, not followed.
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_FALSE(fs::is_symlink(dir / "server.smbios.bin"));
            EXPECT_TRUE(fs::exists(out));
        } else {
            EXPECT_EQ(r.exitCode, 2) << r.err;
            EXPECT_EQ(r.err,
                      "torvin: " + (dir / "server.smbios.bin").string() + " exists; give --force to replace it\n");
            EXPECT_TRUE(fs::is_symlink(dir / "server.smbios.bin"));
            EXPECT_FALSE(fs::exists(out)) << "a profile without its dump";
        }
        // No temporary file is left behind.
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

// Each run captures a table of its own; whichever run's profile stands at the
// end, the dump beside it is that run's.
TEST(CaptureFiles, ConcurrentForcedCapturesLeaveTheProfileAndTheDumpOfOneRun) {
    constexpr int kRuns = 20;
    TempDir dir;
    std::vector<fs::path> tables;
    std::vector<std::string> dumps;  // what a capture of each table alone writes
    for (int k = 0; k < kRuns; ++k) {
        tables.push_back(dir.write("table" + std::to_string(k) + ".bin", dump64(minimalStructures(2000 + k))));
        const fs::path alone = dir / ("alone" + std::to_string(k) + ".json");
        const auto r =
            runTorvin({"profile", "capture", "--smbios-dump", tables.back().string(), "--out", alone.string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        dumps.push_back(readFile(dir / ("alone" + std::to_string(k) + ".smbios.bin")));
    }
    const fs::path out = dir / "shared.json";
    for (int trial = 0; trial < 10; ++trial) {
        std::vector<std::future<TorvinResult>> runs;
        for (int k = 0; k < kRuns; ++k) {
            runs.push_back(std::async(std::launch::async, [&, k] {
                return runTorvin({"profile", "capture", "--force", "--smbios-dump", tables[k].string(), "--description",
                                  std::to_string(k), "--out", out.string()});
            }));
        }
        for (auto& run : runs) {
            const TorvinResult r = run.get();
            EXPECT_EQ(r.exitCode, 0) << r.err;
        }
        const int winner = std::stoi(nlohmann::json::parse(readFile(out))["description"].get<std::string>());
        EXPECT_EQ(readFile(dir / "shared.smbios.bin"), dumps[static_cast<std::size_t>(winner)])
            << "trial " << trial << ": the profile of run " << winner << " beside another run's dump";
    }
}

}  // namespace
}  // namespace spfw::test
