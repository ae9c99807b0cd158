// The firmware of a whole machine, read through the real host layer from a
// tree laid out as the kernel lays out sysfs, and from the simulated BMC.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "firmware/FirmwareSources.h"
#include "plugin/SourceContext.h"
#include "spdriver/SimulatedServer.h"
#include "torvin/TCIMValue.h"
#include "torvincore/MachineSource.h"
#include "torvincore/UnreadSourceListener.h"

namespace {

using serverinventory::FirmwareIdentity;
using std::string_literals::operator""s;

// Lays out a machine as a file tree or a recorded one, gives it a simulated BMC where needed, and
// reads it through the firmware sources the plug-in uses. The machine and the server are
// process-wide settings, so a test installs them before it calls firmware(), and the fixture takes
// them away afterwards. Results are compared as short "id=version" keys, then in detail for chosen
// records. Two handlers set by the fixture collect what the sources could not read, so a test can
// also tell a silent omission from a reported one.
const std::vector<std::uint8_t> kGetDeviceId = {0x01, 0x20, 0x06, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};
// The response in the SP library's layout: completion code 0, 11 data bytes.
const std::vector<std::uint8_t> kDeviceIdAnswer = {0x01, 0x20, 0x07, 0x00, 0x00, 0x0b, 0x00, 0x00, 0x00, 0x00,
                                                   0x23, 0x09, 0x08, 0x02, 0x97, 0x91, 0x12, 0x00, 0x02, 0x0f};

// Handlers, machine and simulated server are global, so two of these fixtures must not be alive at
// the same time.
struct MachineFirmwareTest : ::testing::Test {
    MachineFirmwareTest() {
        // Keeps just the source, which is the path of the file that could not be read; the second
        // argument is dropped.
        torvin::core::setMachineProblemHandler(
            [this](const std::string& source, const std::string&) { told.push_back(source); });
        torvin::core::setUnreadSourceListener(
            [this](const std::string& source, const std::string& reason) { problems.push_back(source + ": " + reason); });
    }
    ~MachineFirmwareTest() override {
        // Both handlers hold this fixture's address and must be cleared before its vectors go.
        // Serving no machine and an empty server keeps one test's setup out of the next, which
        // AMachineWithNothingGivesNothing relies on in its first call.
        torvin::core::setMachineProblemHandler(nullptr);
        torvin::core::setUnreadSourceListener(nullptr);
        torvin::core::serveNoMachine();
        torvin::spdriver::useSimulatedServer({});
    }

    // Paths are relative to the served root and have no leading slash.
    void file(const std::string& path, const std::string& text) { dir.writeText("root/" + path, text); }

    // Two NVMe controllers (nvme10 after nvme2) and one without firmware;
    // three disks (one whose VPD page runs past its end, one without a
    // page, sdaa after sdb); two CPUs with microcode; an ESRT entry; a TPM 1.2.
    void layMachine() {
        // nvme10 must come after nvme2, though a plain text comparison puts it first. The blanks
        // after SN-2 must be gone from its key. Both controllers have the same bus address, so it
        // is the serial that tells them apart.
        for (const auto& [name, serial] : {std::pair{"nvme2", "SN-2   "}, std::pair{"nvme10", "SN-10"}}) {
            const std::string f = "sys/class/nvme/"s + name + "/";
            file(f + "firmware_rev", "1.0\n");
            file(f + "model", "QEMU NVMe Ctrl                          \n");
            file(f + "serial", std::string(serial) + "\n");
            file(f + "address", "0000:00:04.0\n");
        }
        // Without firmware_rev the controller gives no record, and nothing is reported about it
        // either.
        file("sys/class/nvme/nvme3/model", "no firmware_rev\n");
        const auto disk = [&](const std::string& name, const std::string& rev, const std::string& hctl) {
            const std::string f = "sys/block/" + name + "/device/";
            file(f + "vendor", "QEMU    \n");
            file(f + "model", "QEMU HARDDISK   \n");
            file(f + "rev", rev + "\n");
            // A disk's address is the name of a folder inside scsi_device, so folders are made
            // here, not files. mkdir makes one level at a time: device/ must exist from the writes
            // above, and scsi_device must come before its child. A failed ASSERT leaves just this
            // lambda; layMachine itself goes on.
            ASSERT_EQ(::mkdir((dir / ("root/" + f + "scsi_device")).c_str(), 0755), 0);
            ASSERT_EQ(::mkdir((dir / ("root/" + f + "scsi_device/" + hctl)).c_str(), 0755), 0);
        };
        disk("sda", "2.5+", "0:0:0:0");
        // The length of 8 counts the trailing blank, which the reported serial QM00001 no longer
        // has.
        file("sys/block/sda/device/vpd_pg80", "\x00\x80\x00\x08QM00001 "s);
        file("sys/block/sda/device/wwid", "naa.5000C500A1B2C3D4\n");
        disk("sdb", "1.0", "0:0:1:0");
        // The page claims 0x40, that is 64 bytes, but holds 7. With no wwid either, the disk ends
        // up keyed by its address, disk:0:0:1:0.
        file("sys/block/sdb/device/vpd_pg80", "\x00\x80\x00\x40QM00002"s);
        // Neither page nor wwid, so this one is keyed by its address too. It must follow sdb,
        // though plain text order puts sdaa first.
        disk("sdaa", "4", "1:0:0:0");
        file("sys/block/loop0/device/rev", "not a disk\n");
        file("sys/devices/system/cpu/cpu0/microcode/version", "0xf0\n");
        file("sys/devices/system/cpu/cpu1/microcode/version", "0xf0\n");
        // The name begins with cpu but no number follows, so it must not be taken for a processor.
        file("sys/devices/system/cpu/cpufreq/boost", "1\n");
        // A decoy: sysfs has the versions, so 0xbad in the results would mean that cpuinfo was
        // read when it should not be.
        file("proc/cpuinfo", "processor\t: 0\nmicrocode\t: 0xbad\n");
        const std::string esrt = "sys/firmware/efi/esrt/entries/entry0/";
        file(esrt + "fw_class", "DDC0EE61-E7F0-4E7D-ACC5-C070A398838E\n");
        file(esrt + "fw_type", "1\n");
        file(esrt + "fw_version", "65586\n");
        file(esrt + "lowest_supported_fw_version", "65536\n");
        // A version alone is not enough: without a valid GUID the entry is left out, and no
        // problem is reported.
        file("sys/firmware/efi/esrt/entries/entry1/fw_class", "not a guid\n");
        file("sys/firmware/efi/esrt/entries/entry1/fw_version", "1\n");
        file("sys/class/tpm/tpm0/caps", "Manufacturer: 0x49465800\nTCG version: 1.2\nFirmware version: 6.40\n");
        // This TPM has a major version but no caps file, and gives no record.
        file("sys/class/tpm/tpm1/tpm_version_major", "2\n");
        torvin::core::serveLiveMachine(dir / "root");
    }

    // Every firmware source but SMBIOS (no table is configured), in order.
    std::vector<FirmwareIdentity> firmware() {
        // Makes problems hold just this call's reports, so a test may call firmware() repeatedly.
        // told is not cleared and grows over the whole test.
        problems.clear();
        serverinventory::SourceContext context;
        std::vector<FirmwareIdentity> found;
        for (const auto& source : serverinventory::firmwareSources()) {
            // Keeps the order of the source list and, within a source, the order it gave, since
            // the tests compare positions. The records can be moved because read() returns a
            // temporary that lives until the loop ends.
            for (FirmwareIdentity& f : source.read(context)) found.push_back(std::move(f));
        }
        return found;
    }

    static std::vector<std::string> keys(const std::vector<FirmwareIdentity>& found) {
        std::vector<std::string> ids;
        // For example nvme:SN-2=1.0; a record without a version ends in "=-".
        for (const auto& f : found) ids.push_back(f.instanceId + "=" + f.versionString.value_or("-"));
        return ids;
    }

    // A detail's value as text, "-" where the record has none.
    static std::string detail(const FirmwareIdentity& f, const std::string& name) {
        for (const auto& row : f.details) {
            if (row.name == name) return row.value.ToString();
        }
        return "-";
    }

    spfw::test::TempDir dir;
    std::vector<std::string> told, problems;
};

TEST_F(MachineFirmwareTest, EverySourceGivesItsFirmwareInOrder) {
    layMachine();
    torvin::spdriver::SimulatedServer bmc;
    // The BMC is asked only if the server has a BMC or an IPMI driver; without this flag the rule
    // below would never be used.
    bmc.ipmiDrivers = true;
    bmc.ipmi.push_back({kGetDeviceId, true, kDeviceIdAnswer, std::nullopt});
    torvin::spdriver::useSimulatedServer(bmc);

    const auto found = firmware();
    EXPECT_EQ(keys(found), (std::vector<std::string>{
                               "bmc=9.08", "nvme:SN-2=1.0", "nvme:SN-10=1.0", "disk:naa.5000c500a1b2c3d4=2.5+",
                               "disk:0:0:1:0=1.0", "disk:1:0:0:0=4", "microcode:cpu0=0xf0", "microcode:cpu1=0xf0",
                               "esrt:ddc0ee61-e7f0-4e7d-acc5-c070a398838e=65586", "tpm:0=6.40"}));
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(told.empty());
    // The comparison of keys does not stop the test when it fails; this does, before found[9]
    // could reach past the end.
    ASSERT_EQ(found.size(), 10u);

    const FirmwareIdentity& bmcFirmware = found[0];
    // The numbers are shown in decimal: 0x1291 is 4753 and 0x0f02 is 3842.
    EXPECT_EQ(detail(bmcFirmware, "ManufacturerID"), "4753");
    EXPECT_EQ(detail(bmcFirmware, "ProductID"), "3842");
    EXPECT_EQ(detail(bmcFirmware, "IPMIVersion"), "2.0");
    // The answer has just its 11 basic bytes, so there is no such detail at all, not an empty one.
    EXPECT_EQ(detail(bmcFirmware, "AuxiliaryFirmwareRevision"), "-");
    const FirmwareIdentity& nvme = found[1];
    EXPECT_EQ(nvme.elementName, "QEMU NVMe Ctrl firmware");
    EXPECT_EQ(nvme.deviceSerialNumber, "SN-2");
    EXPECT_EQ(nvme.deviceBusAddress, "0000:00:04.0");
    const FirmwareIdentity& sda = found[3];
    // Vendor and model are joined after their padding is cut. The model itself starts with QEMU,
    // hence the word twice.
    EXPECT_EQ(sda.elementName, "QEMU QEMU HARDDISK firmware");
    EXPECT_EQ(sda.manufacturer, "QEMU");
    EXPECT_EQ(sda.deviceSerialNumber, "QM00001");
    EXPECT_EQ(sda.deviceBusAddress, "0:0:0:0");
    EXPECT_EQ(detail(sda, "WorldWideName"), "naa.5000c500a1b2c3d4");
    // The page that runs past its end gives no serial: the disk is keyed by its address.
    EXPECT_EQ(found[4].deviceSerialNumber, std::nullopt);
    const FirmwareIdentity& esrt = found[8];
    EXPECT_EQ(esrt.elementName, "UEFI system firmware ddc0ee61-e7f0-4e7d-acc5-c070a398838e");
    EXPECT_EQ(detail(esrt, "LowestSupportedVersion"), "65536");
    EXPECT_EQ(detail(esrt, "FirmwareType"), "1");
    EXPECT_EQ(found[9].elementName, "TPM 1.2 firmware");
}

TEST_F(MachineFirmwareTest, AMachineWithNothingGivesNothing) {
    // Here no machine is served at all; below, an empty tree is. Missing folders must not count as
    // problems in either case.
    EXPECT_TRUE(firmware().empty());
    torvin::core::serveLiveMachine(dir.path());
    EXPECT_TRUE(firmware().empty());
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(told.empty());
}

// An attribute that exists and cannot be read leaves its device out and is
// told; the other devices are read.
TEST_F(MachineFirmwareTest, AnUnreadableAttributeLeavesItsDeviceOutAndIsTold) {
    dir.writeText("root/sys/class/nvme/nvme0/model", "M\n");
    // A FIFO exists under the right name but is no regular file. Taking away the read permission
    // would not do the same job, because root can read such a file anyway.
    ASSERT_EQ(::mkfifo((dir / "root/sys/class/nvme/nvme0/firmware_rev").c_str(), 0600), 0);
    dir.writeText("root/sys/class/nvme/nvme1/firmware_rev", "2.0\n");
    torvin::core::serveLiveMachine(dir / "root");
    // nvme1 has no serial, so its key falls back to the device name.
    EXPECT_EQ(keys(firmware()), (std::vector<std::string>{"nvme:nvme1=2.0"}));
    EXPECT_EQ(told, (std::vector<std::string>{(dir / "root/sys/class/nvme/nvme0/firmware_rev").string()}));
}

// Microcode comes from /proc/cpuinfo where sysfs shows none.
TEST_F(MachineFirmwareTest, MicrocodeFallsBackToCpuinfo) {
    // Gives sysfs a cpu0 folder without a microcode version, the state in which cpuinfo has to
    // step in. cpu1 is known from cpuinfo alone and is reported as well.
    dir.writeText("root/sys/devices/system/cpu/cpu0/online", "1\n");
    dir.writeText("root/proc/cpuinfo", "processor\t: 0\nmicrocode\t: 0x1000065\n\nprocessor\t: 1\nmicrocode\t: 0x1000065\n");
    torvin::core::serveLiveMachine(dir / "root");
    EXPECT_EQ(keys(firmware()), (std::vector<std::string>{"microcode:cpu0=0x1000065", "microcode:cpu1=0x1000065"}));
}

TEST_F(MachineFirmwareTest, NetworkAdaptersNeedADeviceAndAFirmwareVersion) {
    torvin::core::MachineRecord machine;
    // Just one of four interfaces qualifies: eth1 has a device but an empty firmware version, lo
    // has neither, and virbr0 has no device and N/A as its version.
    machine.folders["sys/class/net"] = {{"eth0", "eth1", "lo", "virbr0"}, std::nullopt};
    for (const char* name : {"eth0", "eth1"}) {
        machine.files["sys/class/net/"s + name + "/device/uevent"] = {"DRIVER=e1000e\n", std::nullopt};
    }
    machine.netDrivers["eth0"] = {"e1000e", "6.1.0", "0.13-4", "0000:00:02.0", std::nullopt};
    machine.netDrivers["eth1"] = {"virtio_net", "1.0.0", "", "0000:00:03.0", std::nullopt};
    machine.netDrivers["virbr0"] = {"bridge", "2.3", "N/A", "N/A", std::nullopt};
    torvin::core::serveRecordedMachine(machine);
    const auto found = firmware();
    // The key uses the bus address, not the interface name, and 0.13-4 is the firmware's version,
    // not the driver's 6.1.0.
    ASSERT_EQ(keys(found), (std::vector<std::string>{"net:0000:00:02.0=0.13-4"}));
    EXPECT_EQ(found[0].elementName, "e1000e network adapter eth0 firmware");
    EXPECT_EQ(found[0].deviceName, "eth0");
    EXPECT_EQ(detail(found[0], "DriverName"), "e1000e");
}

TEST_F(MachineFirmwareTest, ABmcThatAnswersWronglyIsAProblem) {
    struct Case {
        const char* name;
        torvin::spdriver::IpmiRule rule;
        std::string problem;
    };
    std::vector<std::uint8_t> refused = kDeviceIdAnswer;
    // Byte 4 is the completion code; the message shows it in hex as c1h.
    refused[4] = 0xc1;
    std::vector<std::uint8_t> shortAnswer(kDeviceIdAnswer.begin(), kDeviceIdAnswer.end() - 1);
    // The count is lowered along with the bytes, so the answer agrees with itself and is refused
    // purely for holding 10 bytes.
    shortAnswer[5] = 0x0a;
    std::vector<std::uint8_t> countPastTheEnd = kDeviceIdAnswer;
    countPastTheEnd[5] = 0xff;
    // The data starts at byte 9. In the last case the count says 255 but the reported length is
    // 15, so 15 - 9 = 6 bytes are left; the length must win over the count.
    const Case cases[] = {
        {"refused", {kGetDeviceId, true, refused, std::nullopt},
         "BMC: the BMC answered Get Device ID with completion code c1h"},
        {"short", {kGetDeviceId, true, shortAnswer, std::nullopt},
         "BMC: the BMC's Get Device ID answer holds 10 bytes, fewer than 11"},
        {"a count the length does not hold", {kGetDeviceId, true, countPastTheEnd, 15},
         "BMC: the BMC's Get Device ID answer holds 6 bytes, fewer than 11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        torvin::spdriver::SimulatedServer bmc;
        // The other way to have the BMC asked, here without any IPMI driver.
        bmc.bmc = true;
        bmc.ipmi.push_back(c.rule);
        torvin::spdriver::useSimulatedServer(bmc);
        EXPECT_TRUE(firmware().empty());
        EXPECT_EQ(problems, (std::vector<std::string>{c.problem}));
    }
    // No answer is the SP library's to tell (a peer it cannot reach), or
    // nothing to tell (a table that names a BMC no device reaches).
    torvin::spdriver::SimulatedServer silent;
    silent.ipmiDrivers = true;
    // The false marks a request that gets no answer, in contrast to an answer with an error code.
    silent.ipmi.push_back({kGetDeviceId, false, {}, std::nullopt});
    torvin::spdriver::useSimulatedServer(silent);
    EXPECT_TRUE(firmware().empty());
    EXPECT_TRUE(problems.empty());
    // A machine with neither a BMC nor an IPMI device is not asked.
    torvin::spdriver::SimulatedServer none;
    // This rule would give a good answer, so an empty result shows that the request was never
    // sent.
    none.ipmi.push_back({kGetDeviceId, true, kDeviceIdAnswer, std::nullopt});
    torvin::spdriver::useSimulatedServer(none);
    EXPECT_TRUE(firmware().empty());
    EXPECT_TRUE(problems.empty());
}

}  // namespace
