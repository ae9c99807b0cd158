// A filesystem error on one device or path is that item's problem: the device
// is skipped and named, the rest of the run goes on, and torvin never ends on
// an uncaught exception.
#include <gtest/gtest.h>

#include <filesystem>

#include "HostileSupport.h"

namespace spfw::test {
namespace {

namespace fs = std::filesystem;

const std::string kSmallDump = std::string(SPFW_TEST_DATA_DIR) + "/smbios/uroot-lenovo-thinkpad-t480.bin";

struct Run {
    TorvinResult capture;
    TorvinResult query;
};

// Capture and query on the machine below root, run by `run`.
using Runner = TorvinResult (*)(std::vector<std::string>);

TorvinResult runAsIs(std::vector<std::string> argv) { return runProgram(argv); }

Run captureAndQuery(const fs::path& root, const fs::path& torvin, const fs::path& out, Runner run) {
    const std::string env = "TORVIN_ROOT=" + root.string();
    Run r;
    r.capture =
        run({"env", env, torvin.string(), "profile", "capture", "--smbios-dump", kSmallDump, "--out", out.string()});
    r.query = run({"env", env, torvin.string(), "query", "--smbios-dump", kSmallDump, "--format", "json"});
    return r;
}

// The skipped drive is a problem of the run: named on standard error, in the
// JSON's problems, and exit 4, while the rest of the machine is still read.
void expectTapeSkipped(const Run& r, const std::string& reason) {
    const std::string skipped = "torvin: tape drive st0: a folder above ";
    EXPECT_EQ(r.capture.exitCode, 4) << r.capture.err;
    EXPECT_NE(r.capture.err.find(skipped), std::string::npos) << r.capture.err;
    EXPECT_NE(r.capture.err.find(reason + "; skipped\n"), std::string::npos) << r.capture.err;
    // The USB device itself is still read.
    EXPECT_NE(r.capture.out.find("1 USB device, 0 tape drives"), std::string::npos) << r.capture.out;

    EXPECT_EQ(r.query.exitCode, 4) << r.query.err;
    EXPECT_NE(r.query.err.find(skipped), std::string::npos) << r.query.err;
    const auto json = r.query.json();
    EXPECT_EQ(json["queries"][0]["error"], nullptr) << r.query.err;
    ASSERT_EQ(json["problems"].size(), 1u) << json["problems"].dump(1);
    EXPECT_EQ(json["problems"][0]["source"], "tape drive st0");
    const std::string why = json["problems"][0]["reason"];
    EXPECT_EQ(why.rfind("a folder above ", 0), 0u) << why;
    EXPECT_NE(why.find(reason + "; skipped"), std::string::npos) << why;
}

TEST(FilesystemFault, ATapeWhoseAncestorHasALoopingIdVendorIsSkippedAndNamed) {
    TempDir dir;
    const fs::path usb = makeTapeTree(dir.path());
    // The folder between the USB device and the tape: its idVendor links to itself.
    fs::create_symlink("idVendor", usb / "2-1:1.0/idVendor");
    expectTapeSkipped(captureAndQuery(dir.path(), SPFW_TORVIN, dir / "server.json", runAsIs),
                      "Too many levels of symbolic links");
}

TEST(FilesystemFault, ATapeWhoseAncestorLinksIntoAFolderTheUserCannotReadIsSkippedAndNamed) {
    const PrivateInstall install;
    TempDir dir;
    openToEveryone(dir.path());
    const fs::path machine = dir / "machine";
    const fs::path usb = makeTapeTree(machine);
    const fs::path closed = dir / "closed";
    fs::create_directories(closed / "inner");
    fs::permissions(closed, fs::perms::owner_all);
    fs::create_symlink(closed / "inner" / "idVendor", usb / "2-1:1.0/idVendor");
    const fs::path out = dir / "out";
    fs::create_directories(out);
    fs::permissions(out, fs::perms::all);
    expectTapeSkipped(captureAndQuery(machine, install.torvin(), out / "server.json", runUnprivileged),
                      "Permission denied");
}

TEST(FilesystemFault, CaptureOutThatIsASymlinkLoopIsRefusedWithAMessage) {
    TempDir dir;
    const fs::path loop = dir / "loop.json";
    fs::create_symlink("loop.json", loop);
    const auto r = runTorvin({"profile", "capture", "--smbios-dump", kSmallDump, "--out", loop.string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "torvin: --out: " + loop.string() + ": a symbolic link that loops; nothing written\n");
}

}  // namespace
}  // namespace spfw::test
