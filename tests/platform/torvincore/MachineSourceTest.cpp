#include "torvincore/MachineSource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "torvin/TMachine.h"

namespace {

using NVeltroTorvin20::EMachineStatus;
using NVeltroTorvin20::TMachine;
using Problems = std::vector<std::pair<std::string, std::string>>;

struct MachineSourceTest : ::testing::Test {
    MachineSourceTest() {
        torvin::core::setMachineProblemHandler(
            [this](const std::string& source, const std::string& reason) { problems.emplace_back(source, reason); });
    }
    ~MachineSourceTest() override {
        torvin::core::setMachineProblemHandler(nullptr);
        torvin::core::serveNoMachine();
    }

    // A machine root with one NVMe controller, a FIFO where an attribute
    // should be, and a secret beside the root that no path may reach.
    void layTree() {
        dir.writeText("root/sys/class/nvme/nvme0/firmware_rev", "1.0\n");
        dir.writeText("root/sys/class/nvme/nvme0/serial", "SN-1\n");
        dir.writeText("root/sys/class/nvme/nvme1/model", "M2\n");
        ASSERT_EQ(::mkfifo((dir / "root/sys/class/nvme/nvme1/firmware_rev").c_str(), 0600), 0);
        dir.writeText("secret", "outside the root");
        dir.writeText("root/proc/cpuinfo", std::string(9000, 'x'));
    }

    spfw::test::TempDir dir;
    Problems problems;
};

TEST_F(MachineSourceTest, NothingExistsBeforeAHostServesAMachine) {
    EXPECT_EQ(TMachine::ReadFile("sys/class/nvme/nvme0/firmware_rev", 64).status, EMachineStatus::absent);
    EXPECT_EQ(TMachine::ListFolder("sys/class/nvme").status, EMachineStatus::absent);
    EXPECT_EQ(TMachine::NetDriverInfo("eth0").status, EMachineStatus::absent);
}

TEST_F(MachineSourceTest, LiveFilesAreReadBelowTheRootAndCut) {
    layTree();
    torvin::core::serveLiveMachine(dir / "root");
    const auto rev = TMachine::ReadFile("sys/class/nvme/nvme0/firmware_rev", 64);
    EXPECT_EQ(rev.status, EMachineStatus::ok);
    EXPECT_EQ(rev.bytes, "1.0\n");
    EXPECT_EQ(TMachine::ReadFile("proc/cpuinfo", 100).bytes.size(), 100u);
    const auto folder = TMachine::ListFolder("sys/class/nvme");
    EXPECT_EQ(folder.status, EMachineStatus::ok);
    EXPECT_EQ(folder.names, (std::vector<std::string>{"nvme0", "nvme1"}));
    EXPECT_EQ(TMachine::ReadFile("sys/class/nvme/nvme2/firmware_rev", 64).status, EMachineStatus::absent);
    EXPECT_EQ(TMachine::ListFolder("sys/class/nvme/nvme0/firmware_rev").status, EMachineStatus::absent);
    EXPECT_TRUE(problems.empty());
}

TEST_F(MachineSourceTest, APathThatLeavesTheRootNamesNothing) {
    layTree();
    torvin::core::serveLiveMachine(dir / "root");
    for (const char* path : {"../secret", "sys/../../secret", "/etc/passwd", "", "sys/./class", "sys//class", "sys/"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(TMachine::ReadFile(path, 64).status, EMachineStatus::absent);
        EXPECT_EQ(TMachine::ListFolder(path).status, EMachineStatus::absent);
    }
    for (const char* name : {"", "../eth0", "a-name-longer-than-ifnamsiz"}) {
        EXPECT_EQ(TMachine::NetDriverInfo(name).status, EMachineStatus::absent);
    }
    EXPECT_TRUE(problems.empty());
}

// A FIFO where a regular file should be is never waited on: it is a file that
// exists and cannot be read, which the host is told of.
TEST_F(MachineSourceTest, AFileThatCannotBeReadIsUnreadableAndTold) {
    layTree();
    torvin::core::serveLiveMachine(dir / "root");
    EXPECT_EQ(TMachine::ReadFile("sys/class/nvme/nvme1/firmware_rev", 64).status, EMachineStatus::unreadable);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].first, (dir / "root/sys/class/nvme/nvme1/firmware_rev").string());
    EXPECT_EQ(problems[0].second, "not a regular file but a FIFO");
}

// What a live run read, served again, answers every call as the live run did,
// the unreadable file included; its problem is the capture's to replay.
TEST_F(MachineSourceTest, ARecordOfALiveRunAnswersAsTheRunDid) {
    layTree();
    torvin::core::serveLiveMachine(dir / "root");
    const std::vector<std::string> files = {"sys/class/nvme/nvme0/firmware_rev", "sys/class/nvme/nvme0/serial",
                                            "sys/class/nvme/nvme1/model", "sys/class/nvme/nvme1/firmware_rev",
                                            "sys/class/nvme/nvme1/serial"};
    std::vector<NVeltroTorvin20::TMachineFile> live;
    const auto liveFolder = TMachine::ListFolder("sys/class/nvme");
    for (const auto& file : files) live.push_back(TMachine::ReadFile(file, 64));
    const torvin::core::MachineRecord record = torvin::core::liveMachineReads();
    EXPECT_EQ(record.files.size(), 4u);
    EXPECT_EQ(record.folders.size(), 1u);
    const Problems liveProblems = std::exchange(problems, {});

    torvin::core::serveRecordedMachine(record);
    EXPECT_EQ(TMachine::ListFolder("sys/class/nvme").names, liveFolder.names);
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        const auto replayed = TMachine::ReadFile(files[i], 64);
        EXPECT_EQ(replayed.status, live[i].status);
        EXPECT_EQ(replayed.bytes, live[i].bytes);
    }
    EXPECT_EQ(liveProblems.size(), 1u);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(TMachine::ListFolder("sys/class/nvm").status, EMachineStatus::absent);
    EXPECT_EQ(TMachine::ReadFile("sys/class/nvme/nvme0/serial", 2).bytes, "SN");
}

TEST_F(MachineSourceTest, RecordedNetworkDriversAnswerByName) {
    torvin::core::MachineRecord record;
    record.netDrivers["eth0"] = {"e1000e", "", "0.13-4", "0000:00:02.0", std::nullopt};
    record.netDrivers["eth1"] = {"", "", "", "", "Operation not permitted"};
    torvin::core::serveRecordedMachine(record);
    const auto eth0 = TMachine::NetDriverInfo("eth0");
    EXPECT_EQ(eth0.status, EMachineStatus::ok);
    EXPECT_EQ(eth0.firmwareVersion, "0.13-4");
    EXPECT_EQ(eth0.busInfo, "0000:00:02.0");
    EXPECT_EQ(TMachine::NetDriverInfo("eth1").status, EMachineStatus::unreadable);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(TMachine::NetDriverInfo("eth2").status, EMachineStatus::absent);
}

// The kernel refuses to read an attribute that has no value (a disk's wwid
// without an identification descriptor); proc's files that refuse reads do
// the same. Such a file is absent, not unreadable.
TEST_F(MachineSourceTest, AnAttributeWithoutAValueIsAbsent) {
    // /proc/self/clear_refs is a regular file that refuses every read with
    // EINVAL; only root may open it for reading (CI runs as root).
    if (::geteuid() != 0) {
        // CI runs as root: there the case must run, never be passed over.
        const char* ci = std::getenv("CI");
        ASSERT_FALSE(ci != nullptr && std::string(ci) == "true") << "CI must run this test as root";
        GTEST_SKIP() << "opening /proc/self/clear_refs for reading takes root";
    }
    torvin::core::serveLiveMachine("/");
    EXPECT_EQ(TMachine::ReadFile("proc/self/clear_refs", 64).status, EMachineStatus::absent);
    EXPECT_TRUE(problems.empty());
}

// The loopback's driver gives no information; the real ioctl says so.
TEST_F(MachineSourceTest, TheLoopbackHasNoDriverInformation) {
    torvin::core::serveLiveMachine(dir.path());
    EXPECT_EQ(TMachine::NetDriverInfo("lo").status, EMachineStatus::absent);
    EXPECT_EQ(TMachine::NetDriverInfo("no-such-if").status, EMachineStatus::absent);
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(torvin::core::liveMachineReads().netDrivers.empty());
}

}  // namespace
