// Every read of outside data is bounded in time and size: a FIFO, a device or
// a huge file named as an input neither blocks a run nor fills its memory,
// and a cap that cuts says so.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "HostileSupport.h"

namespace spfw::test {
namespace {

namespace fs = std::filesystem;

// A hang fails the test instead of stopping the suite.
TorvinResult runBounded(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
    // timeout ends the run after 60 seconds and then exits with 124, the code the tests look for
    // as a hang. env takes the leading NAME=VALUE arguments as variables and the first other
    // argument as the program, so the variables must come before the torvin path.
    std::vector<std::string> argv = {"timeout", "60", "env"};
    argv.insert(argv.end(), env.begin(), env.end());
    argv.push_back(SPFW_TORVIN);
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv);
}

// A good dump for runs whose subject is another input, so that the SMBIOS source is not what
// fails.
const std::string kSmallDump = std::string(SPFW_TEST_DATA_DIR) + "/smbios/uroot-lenovo-thinkpad-t480.bin";

TEST(BoundedInput, AFifoOrADeviceAsASysfsAttributeIsSkippedWithoutBlocking) {
    // The paths are relative to the USB device's folder; the last one lies deeper, at the SCSI
    // device below one of its interfaces.
    for (const char* attribute : {"idVendor", "product", "2-1:1.0/host6/target6:0:0/6:0:0:0/vendor"}) {
        SCOPED_TRACE(attribute);
        TempDir dir;
        const fs::path usb = makeTapeTree(dir.path());
        // mkfifo fails on a name that exists, so the regular attribute goes first. Nobody ever
        // writes to the FIFO, hence a plain blocking open for reading would wait forever.
        fs::remove(usb / attribute);
        ASSERT_EQ(mkfifo((usb / attribute).c_str(), 0644), 0);
        const std::string root = "TORVIN_ROOT=" + dir.path().string();

        const auto capture = runBounded(
            {"profile", "capture", "--smbios-dump", kSmallDump, "--out", (dir / "server.json").string()}, {root});
        EXPECT_EQ(capture.exitCode, 0) << capture.err;
        const auto query = runBounded({"query", "--smbios-dump", kSmallDump, "--format", "json"}, {root});
        EXPECT_NE(query.exitCode, 124) << "the query hung on the FIFO";
        // Skipping the attribute must not turn into a failed query: the error field has to be JSON
        // null.
        EXPECT_EQ(query.json()["queries"][0]["error"], nullptr) << query.err;
    }
}

TEST(BoundedInput, APluginProfileOrDumpThatIsNoRegularFileIsRefusedNamingWhatItIs) {
    TempDir dir;
    const fs::path fifo = dir / "fifo.so";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        // The third argument is the path under test, which also labels the trace. A negative
        // exitCode leaves the code unchecked, as for the dump row, where only the message and the
        // absence of a hang count.
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {{"query", "--plugin", fifo.string()}, 3, fifo.string() + ": cannot be loaded: not a regular file but a FIFO"},
        {{"query", "--profile", "/dev/zero"}, 2, "/dev/zero: cannot be read: not a regular file but a character device"},
        {{"query", "--profile", fifo.string()}, 2, fifo.string() + ": cannot be read: not a regular file but a FIFO"},
        {{"query", "--smbios-dump", fifo.string(), "--format", "json"}, -1, "not a regular file but a FIFO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[2]);
        const auto r = runBounded(c.args);
        if (c.exitCode >= 0) {
            EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        }
        EXPECT_NE(r.exitCode, 124) << "torvin hung";
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(BoundedInput, ASchemaFileThatIsAFifoADeviceOrHugeIsRefusedAndNothingBlocks) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas below capture nothing. They return
        // void, which ASSERT_EQ needs; a failed assertion leaves only the lambda, not the test.
        void (*make)(const fs::path& file);
        std::string reason;
    };
    const Case cases[] = {
        {"FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }, "not a regular file but a FIFO"},
        {"link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         "not a regular file but a character device"},
        {"5 MiB file",
         [](const fs::path& f) {
             std::ofstream(f) << "";
             // Extends the empty file to 5 MiB without writing the content, just past the 4 MiB
             // limit.
             fs::resize_file(f, 5 * 1024 * 1024);
         },
         "larger than the 4 MiB torvin reads of a schema file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A private copy for each row, so the bad file never lands in a schema folder other tests
        // use.
        const PrivateInstall install;
        const fs::path file = install.schemaDir() / "zz-extra.mof";
        c.make(file);
        for (const char* command : {"classes", "query"}) {
            // Builds the command itself because runBounded starts the shared torvin, not the one
            // of this install.
            const auto r = runProgram({"timeout", "60", "env", "TORVIN_SCHEMA_DIR=" + install.schemaDir().string(),
                                       install.torvin().string(), command});
            EXPECT_EQ(r.exitCode, 3) << r.err;
            // Compares the whole error output, so any further message fails the test too.
            EXPECT_EQ(r.err, "torvin: cannot read the class schema: " + file.string() +
                                 ": cannot be read: " + c.reason + "\n");
        }
    }
}

// Gives the peak of the largest single child waited for so far, not a sum, in KiB on Linux. It
// covers grandchildren that were waited for, so torvin counts although timeout is its parent.
// Earlier children of this test process count as well, so the value is an upper bound for the
// latest run.
long childrenPeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

TEST(BoundedInput, ADumpOfHalfAMillionStructuresIsCutAtTheStructureCapInBoundedMemory) {
    TempDir dir;
    // A minimal structure is a 4-byte header and two NULs, 6 bytes. The walk therefore stops at
    // 65535 * 6 = 393210 = 0x5FFFA, and the whole table of about 3 MB stays well below the 16 MiB
    // byte cap, which leaves the structure cap to act.
    const fs::path dump = dir.write("many.bin", dump64(minimalStructures(500000)));
    const auto r =
        runBounded({"query", "--smbios-dump", dump.string(), "--format", "json", "VeltroSG_SystemBIOSElement"});
    EXPECT_NE(r.exitCode, 124);
    const auto json = r.json();
    EXPECT_EQ(json["queries"][0]["instances"].size(), 65535u);
    EXPECT_NE(r.out.find(dump.string() + ": the table holds more than 65535 structures, the most torvin reads of one; "
                                         "the walk stops at table offset 0x5FFFA"),
              std::string::npos);
    // 2 GB before the cap; about 300 MB now (more under the sanitizers).
    EXPECT_LT(childrenPeakKiB(), 1024 * 1024) << "KiB at the peak of torvin's run";
}

TEST(BoundedInput, ASysfsTableBeyondSixteenMebibytesIsCutAndTheMessageNamesTheCap) {
    TempDir dir;
    // Structures of 1 KiB, so that the byte cap comes before the structure cap.
    std::vector<std::uint8_t> table;
    const std::size_t kTable = 16 * 1024 * 1024 + 4096;
    // Each round adds 4 + 1018 + 2 = 1024 bytes, which makes 16388 structures in all, far fewer
    // than 65535.
    while (table.size() < kTable) {
        table.insert(table.end(), {1, 4, 0, 0});
        table.insert(table.end(), 1018, 'x');
        table.insert(table.end(), {0, 0});
    }
    const auto file = dump64(table);
    const fs::path tables = dir / "sys/firmware/dmi/tables";
    fs::create_directories(tables);
    // Sysfs offers the entry point and the table as two files, so the dump is split: its first
    // 0x18 bytes are the entry point, and the table starts at offset 32.
    std::ofstream(tables / "smbios_entry_point", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), 0x18);
    std::ofstream(tables / "DMI", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()) + 32, static_cast<std::streamsize>(table.size()));
    const auto r = runBounded({"query", "--live", "--format", "json", "--log-level", "1", "VeltroSG_SystemBIOSElement"},
                              {"TORVIN_ROOT=" + dir.path().string()});
    EXPECT_NE(r.err.find((tables / "DMI").string() +
                         ": the table is longer than the 16 MiB torvin reads of an SMBIOS table; the walk stops at "
                         "that limit"),
              std::string::npos)
        << r.err;
    // Reaching the cap is a limit of the reader and must not be reported as a broken table.
    EXPECT_EQ(r.err.find("broken"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace spfw::test
