#include <gtest/gtest.h>

#include <numeric>

#include "SmbiosDumpImage.h"
#include "UxSupport.h"

namespace spfw::test {
namespace {

namespace fs = std::filesystem;
using torvin::smbios::RawStructure;

// dmidecode's decoding of a dump from its first structure on; the lines
// before it name the file and the entry point.
std::string decoded(const fs::path& dump) {
    const auto r = runProgram({"dmidecode", "--from-dump", dump.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto first = r.out.find("Handle ");
    return first == std::string::npos ? r.out : r.out.substr(first);
}

std::string smbiosVersionLine(const fs::path& dump) {
    const std::string out = runProgram({"dmidecode", "--from-dump", dump.string(), "-t", "0"}).out;
    const auto at = out.find("SMBIOS ");
    return at == std::string::npos ? "" : out.substr(at, out.find(" present", at) - at);
}

TEST(ProfileCapture, ReplaysWhatTheLiveMachineDelivers) {
    TempDir dir;
    // The live machine: a real table in sysfs, or the same table as a dump; one USB tape drive.
    const fs::path sysfs = dir / "sys";
    const fs::path table = fs::path(SPFW_TEST_DATA_DIR) / "smbios/sysfs/jcreek-lenovo-2347a49";
    fs::create_directories(sysfs / "firmware/dmi/tables");
    for (const char* file : {"smbios_entry_point", "DMI"})
        fs::copy_file(table / file, sysfs / "firmware/dmi/tables" / file);
    const fs::path usb = sysfs / "devices/usb2/2-1";
    for (const auto& [file, text] : std::vector<std::pair<std::string, std::string>>{
             {"idVendor", "0bc2\n"},
             {"idProduct", "0001\n"},
             {"product", "Tape \"Q\"\n"},
             {"serial", "00000001\n"},
             {"2-1:1.0/host6/target6:0:0/6:0:0:0/vendor", "ACME    \n"},
             {"2-1:1.0/host6/target6:0:0/6:0:0:0/model", "TAPE9           \n"},
             {"2-1:1.0/host6/target6:0:0/6:0:0:0/rev", "0123\n"}}) {
        writeFile(usb / file, text);
    }
    fs::create_directories(sysfs / "bus/usb/devices");
    fs::create_directory_symlink(usb, sysfs / "bus/usb/devices/2-1");
    fs::create_directories(sysfs / "class/scsi_tape/st0");
    fs::create_directory_symlink(usb / "2-1:1.0/host6/target6:0:0/6:0:0:0", sysfs / "class/scsi_tape/st0/device");
    ScopedEnv root("TORVIN_ROOT", dir.path().string());

    struct Case {
        const char* what;
        std::vector<std::string> source;  // the live machine's options for query and capture
        fs::path originalTable;           // for dmidecode
    };
    const Case cases[] = {
        {"SMBIOS from sysfs", {"--live"}, table / "upstream-dmidecode-dump.bin"},
        {"SMBIOS from a dump", {"--smbios-dump", serverDump().string()}, serverDump()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path profile = dir / (std::string(c.source[0].substr(2)) + ".json");
        const fs::path dump = dir / (std::string(c.source[0].substr(2)) + ".smbios.bin");
        std::vector<std::string> capture{"profile", "capture", "--out", profile.string()};
        if (c.source[0] != "--live") capture.insert(capture.end(), c.source.begin(), c.source.end());
        const auto captured = runTorvin(capture);
        ASSERT_EQ(captured.exitCode, 0) << captured.err;
        ASSERT_TRUE(fs::exists(dump)) << captured.out;

        // dmidecode reads the dump as it reads the machine's own table.
        EXPECT_EQ(decoded(dump), decoded(c.originalTable));
        EXPECT_EQ(smbiosVersionLine(dump).substr(0, smbiosVersionLine(c.originalTable).size()),
                  smbiosVersionLine(c.originalTable));

        const auto check = runTorvin({"profile", "check", profile.string()});
        EXPECT_EQ(check.exitCode, 0) << check.out;
        EXPECT_EQ(check.out.rfind(profile.string() + ": ok: ", 0), 0u) << check.out;

        std::vector<std::string> live{"query", "--format", "json"};
        live.insert(live.end(), c.source.begin(), c.source.end());
        const auto fromLive = runTorvin(live);
        const auto replayed = runTorvin({"query", "--format", "json", "--profile", profile.string()});
        ASSERT_EQ(replayed.exitCode, fromLive.exitCode) << replayed.err;
        const auto instances = instancesOf(fromLive.json());
        ASSERT_FALSE(instances[0].empty());
        EXPECT_EQ(instancesOf(replayed.json()), instances);
        EXPECT_NE(replayed.out.find("\"TAPE9 USB TAPE \""), std::string::npos) << "the tape drive was not captured";
    }
}

TEST(ProfileCapture, RefusesToReplaceFilesWithoutForceAndWritesNothingWithoutATable) {
    TempDir dir;
    ScopedEnv root("TORVIN_ROOT", dir.path().string());
    const fs::path profile = dir / "server.json";
    writeFile(profile, "keep me");
    const auto refused =
        runTorvin({"profile", "capture", "--out", profile.string(), "--smbios-dump", serverDump().string()});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("give --force"), std::string::npos) << refused.err;
    EXPECT_EQ(readFile(profile), "keep me");
    EXPECT_FALSE(fs::exists(dir / "server.smbios.bin"));

    const auto forced = runTorvin({"profile", "capture", "--out", profile.string(), "--smbios-dump",
                                   serverDump().string(), "--force", "--description",
                                   "Veltro Server 3950 from the field"});
    ASSERT_EQ(forced.exitCode, 0) << forced.err;
    const auto doc = nlohmann::json::parse(readFile(profile));
    EXPECT_EQ(doc["description"], "Veltro Server 3950 from the field");
    EXPECT_EQ(doc["machineType"], "7141");
    EXPECT_EQ(doc["smbios"]["dump"], "server.smbios.bin");
    EXPECT_EQ(doc["host"]["classes"]["VeltroSG_TapeDrive"], nlohmann::json::array());
    // Its table describes a BMC (type 38); this root has no IPMI device.
    EXPECT_EQ(doc["sp"], nlohmann::json::parse(R"({"kind": "none", "bmc": true, "ipmiDrivers": false})"));

    const fs::path noTable = dir / "empty.json";
    writeFile(dir / "garbage.bin", std::string(64, 'x'));
    const auto nothing =
        runTorvin({"profile", "capture", "--out", noTable.string(), "--smbios-dump", (dir / "garbage.bin").string()});
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_NE(nothing.err.find("no SMBIOS table to capture"), std::string::npos) << nothing.err;
    EXPECT_FALSE(fs::exists(noTable));
    EXPECT_FALSE(fs::exists(dir / "empty.smbios.bin"));
}

TEST(ProfileCapture, DumpImageKeepsEveryStructureBeforeOneEndMarker) {
    const RawStructure a{{0x01, 0x04, 0x01, 0x00, 'A', 0, 0}};
    const RawStructure end{{0x7F, 0x04, 0x02, 0x00, 0, 0}};
    const RawStructure oem{{0x80, 0x05, 0x03, 0x00, 0x42, 0, 0}};
    const auto image = torvin::cli::dumpBinImage({a, end, oem}, torvin::cli::SmbiosVersion{2, 7, 0});
    ASSERT_EQ(image.size(), 32u + 7 + 7 + 6);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 5), "_SM3_");
    EXPECT_EQ(std::accumulate(image.begin(), image.begin() + image[6], 0u) % 256, 0u) << "checksum";
    EXPECT_EQ(image[7], 2);
    EXPECT_EQ(image[8], 7);
    EXPECT_EQ(image[0x0C], 7 + 7 + 6) << "table length";
    EXPECT_EQ(image[0x10], 32) << "table address";
    EXPECT_EQ(image[32], 0x01);
    EXPECT_EQ(image[32 + 7], 0x80) << "the OEM structure after the old end marker is kept";
    EXPECT_EQ(image[32 + 14], 0x7F);
    EXPECT_EQ(image[32 + 16], 0x02) << "the end marker keeps its handle";
}

}  // namespace
}  // namespace spfw::test
