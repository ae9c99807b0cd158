#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "live/HostName.h"

#include "UxSupport.h"

namespace spfw::test {
namespace {

namespace fs = std::filesystem;

// dmidecode's decoding of a dump from its first structure on; the lines
// before it name the file and the entry point.
std::string decoded(const fs::path& dump) {
    const auto r = runProgram({"dmidecode", "--from-dump", dump.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // If there is no structure the whole output is returned, so a mismatch shows what dmidecode
    // said.
    const auto first = r.out.find("Handle ");
    return first == std::string::npos ? r.out : r.out.substr(first);
}

// Returns the version without the word after it: from "SMBIOS 2.7 present." it takes "SMBIOS 2.7".
// The result is empty when there is no such line.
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
    // The tape drive's SCSI folder lies beneath the USB device's folder, which is what ties the
    // drive to that device.
    const fs::path usb = sysfs / "devices/usb2/2-1";
    // The quotes in the product text must survive being written to the profile's JSON and read
    // back.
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
    // st0 is a folder whose device link leads to the SCSI folder with vendor, model and rev.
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
        // Drops the two dashes of the first option, so the cases write live.json with
        // live.smbios.bin and smbios-dump.json with smbios-dump.smbios.bin. Shared names would
        // make the second capture fail, as it does not replace files without --force.
        const fs::path profile = dir / (std::string(c.source[0].substr(2)) + ".json");
        const fs::path dump = dir / (std::string(c.source[0].substr(2)) + ".smbios.bin");
        std::vector<std::string> capture{"profile", "capture", "--out", profile.string()};
        // capture is given no --live: without --smbios-dump it reads the table from the root's
        // sysfs.
        if (c.source[0] != "--live") capture.insert(capture.end(), c.source.begin(), c.source.end());
        const auto captured = runTorvin(capture);
        ASSERT_EQ(captured.exitCode, 0) << captured.err;
        ASSERT_TRUE(fs::exists(dump)) << captured.out;

        // dmidecode reads the dump as it reads the machine's own table, with
        // an entry point of the same kind (here a 32-bit one).
        EXPECT_EQ(decoded(dump), decoded(c.originalTable));
        EXPECT_EQ(smbiosVersionLine(dump), smbiosVersionLine(c.originalTable));
        // The anchor of a 32-bit entry point; a 64-bit one starts with _SM3_.
        EXPECT_EQ(readFile(dump).substr(0, 4), "_SM_");

        const auto check = runTorvin({"profile", "check", profile.string()});
        EXPECT_EQ(check.exitCode, 0) << check.out;
        // rfind with position 0 asks whether the output starts with this text.
        EXPECT_EQ(check.out.rfind(profile.string() + ": ok: ", 0), 0u) << check.out;

        // The USB tape drive comes from the root's sysfs in both cases, also when the table comes
        // from a dump.
        std::vector<std::string> live{"query", "--format", "json"};
        live.insert(live.end(), c.source.begin(), c.source.end());
        const auto fromLive = runTorvin(live);
        const auto replayed = runTorvin({"query", "--format", "json", "--profile", profile.string()});
        ASSERT_EQ(replayed.exitCode, fromLive.exitCode) << replayed.err;
        const auto instances = instancesOf(fromLive.json());
        // Guards against two empty answers passing as equal.
        ASSERT_FALSE(instances[0].empty());
        EXPECT_EQ(instancesOf(replayed.json()), instances);
        // Equal lists could both lack the drive, so it is looked for by name, the closing blank
        // included.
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

    const auto forced =
        runTorvin({"profile", "capture", "--out", profile.string(), "--smbios-dump", serverDump().string(), "--force",
                   "--description", "Veltro Server 3950 from the field"});
    ASSERT_EQ(forced.exitCode, 0) << forced.err;
    const auto doc = nlohmann::json::parse(readFile(profile));
    EXPECT_EQ(doc["description"], "Veltro Server 3950 from the field");
    EXPECT_EQ(doc["machineType"], "7141");
    EXPECT_EQ(doc["smbios"]["dump"], "server.smbios.bin");
    EXPECT_EQ(doc["host"]["classes"]["VeltroSG_TapeDrive"], nlohmann::json::array());
    // Its table describes a BMC (type 38); this root has no IPMI device, so
    // the second plug-in's Get Device ID went unanswered.
    EXPECT_EQ(doc["sp"], nlohmann::json::parse(R"({"kind": "none", "bmc": true, "ipmiDrivers": false,
        "ipmi": [{"request": "01 20 06 00 01 00 00 00 00", "ok": false}]})"));

    const fs::path noTable = dir / "empty.json";
    writeFile(dir / "garbage.bin", std::string(64, 'x'));
    const auto nothing =
        runTorvin({"profile", "capture", "--out", noTable.string(), "--smbios-dump", (dir / "garbage.bin").string()});
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_NE(nothing.err.find("no SMBIOS table to capture"), std::string::npos) << nothing.err;
    EXPECT_FALSE(fs::exists(noTable));
    EXPECT_FALSE(fs::exists(dir / "empty.smbios.bin"));
}

// The guest's table (a Vexa machine type, IPMI Device Information) on a root
// whose IPMI device node is no device: the Vexa request and its failure, and
// the BMC's FRU class the device serves, are in the capture and its replay.
TEST(ProfileCapture, RecordsTheIpmiRequestsAndTheBmcsFruDevices) {
    TempDir dir;
    writeFile(dir / "dev/ipmi0", "");
    // The Vexa card's console device, which makes the plug-in ask the card.
    const fs::path console = dir / "sys/devices/usb3/3-1";
    writeFile(console / "idVendor", "1d6b\n");
    writeFile(console / "idProduct", "0104\n");
    writeFile(console / "product", "Vexa Console Device\n");
    fs::create_directories(dir / "sys/bus/usb/devices");
    fs::create_directory_symlink(console, dir / "sys/bus/usb/devices/3-1");
    ScopedEnv root("TORVIN_ROOT", dir.path().string());
    const std::string table = (fs::path(SPFW_TEST_DATA_DIR) / "guest/qemu-q400-kcs.dmidecode-dump.bin").string();
    const fs::path profile = dir / "bmc.json";
    const auto captured = runTorvin({"profile", "capture", "--out", profile.string(), "--smbios-dump", table});
    EXPECT_EQ(captured.exitCode, 4) << captured.err;
    const std::string device = "IPMI device " + (dir / "dev/ipmi0").string();
    EXPECT_NE(captured.err.find("torvin: " + device + ": cannot open"), std::string::npos) << captured.err;
    EXPECT_NE(captured.out.find(", 0 BMC FRU devices, 2 IPMI answers"), std::string::npos) << captured.out;

    // The Vexa card's version request, and the second plug-in's Get Device ID.
    const auto doc = nlohmann::json::parse(readFile(profile));
    EXPECT_EQ(doc["sp"], nlohmann::json::parse(R"({"kind": "none", "bmc": true, "ipmiDrivers": true,
        "ipmi": [{"request": "01 20 06 00 52 06 00 00 00 F5 68 10 1D 01 00", "ok": false},
                 {"request": "01 20 06 00 01 00 00 00 00", "ok": false}]})"));
    EXPECT_EQ(doc["host"]["classes"]["VeltroSG_IPMIFRU"], nlohmann::json::array());
    // What could not be read is recorded, each problem told once.
    const nlohmann::json unread = nlohmann::json::array(
        {{{"source", device}, {"reason", doc["problems"][0]["reason"]}},
         {{"source", "VeltroSG_Vexa"},
          {"reason", "the version 1.3.11.37 is the plug-in's default, not the card's: the IPMI request got no answer"}}});
    EXPECT_EQ(doc["problems"], unread) << captured.err;
    for (const auto& problem : unread) {
        const std::string line = "torvin: " + problem["source"].get<std::string>() + ": " +
                                 problem["reason"].get<std::string>() + "\n";
        EXPECT_NE(captured.err.find(line), std::string::npos) << captured.err;
    }

    // The replay ends as the live run does: the same instances, properties in
    // the same order, the same problems, the same exit code; asked for
    // classes or not.
    for (const std::vector<std::string>& classes :
         {std::vector<std::string>{}, {"VeltroSG_Vexa", "VeltroSG_IPMIFRU", "VeltroSG_USBDevice"}}) {
        std::vector<std::string> live{"query", "--format", "json", "--smbios-dump", table};
        std::vector<std::string> replay{"query", "--format", "json", "--profile", profile.string()};
        live.insert(live.end(), classes.begin(), classes.end());
        replay.insert(replay.end(), classes.begin(), classes.end());
        const auto fromLive = runTorvin(live);
        const auto replayed = runTorvin(replay);
        EXPECT_EQ(fromLive.exitCode, 4) << fromLive.err;
        EXPECT_EQ(replayed.exitCode, fromLive.exitCode) << replayed.err;
        const auto liveDoc = fromLive.json(), replayDoc = replayed.json();
        ASSERT_FALSE(instancesOf(liveDoc)[0].empty());
        EXPECT_EQ(instancesOf(replayDoc), instancesOf(liveDoc));
        EXPECT_EQ(replayDoc["queries"][0]["classes"], liveDoc["queries"][0]["classes"]);
        EXPECT_EQ(replayDoc["problems"], liveDoc["problems"]);
        EXPECT_EQ(replayDoc["problems"], unread);
    }
}

TEST(ProfileCapture, SanitizedCaptureHoldsNoSerialNumberAndNoUuid) {
    TempDir dir;
    const fs::path usb = dir / "sys/devices/usb2/2-1";
    for (const auto& [file, text] : std::vector<std::pair<std::string, std::string>>{
             {"idVendor", "0bc2\n"},
             {"idProduct", "0001\n"},
             {"product", "Tape\n"},
             {"serial", "TAPE0042SN\n"},
             {"2-1:1.0/host6/target6:0:0/6:0:0:0/vendor", "ACME    \n"},
             {"2-1:1.0/host6/target6:0:0/6:0:0:0/model", "TAPE9           \n"},
             {"2-1:1.0/host6/target6:0:0/6:0:0:0/rev", "0123\n"}}) {
        writeFile(usb / file, text);
    }
    fs::create_directories(dir / "sys/bus/usb/devices");
    fs::create_directory_symlink(usb, dir / "sys/bus/usb/devices/2-1");
    fs::create_directories(dir / "sys/class/scsi_tape/st0");
    fs::create_directory_symlink(usb / "2-1:1.0/host6/target6:0:0/6:0:0:0", dir / "sys/class/scsi_tape/st0/device");
    ScopedEnv root("TORVIN_ROOT", dir.path().string());

    // The guest's table has a serial in types 1, 2, 3, 4 and 17 and a UUID.
    const fs::path table = fs::path(SPFW_TEST_DATA_DIR) / "guest/qemu-q400-kcs.dmidecode-dump.bin";
    const std::string original = decoded(table);
    std::set<std::string> secrets{"TAPE0042SN"};
    for (const char* field : {"\tSerial Number: ", "\tUUID: "}) {
        for (auto at = original.find(field); at != std::string::npos; at = original.find(field, at + 1)) {
            const auto start = at + std::strlen(field);
            secrets.insert(original.substr(start, original.find('\n', start) - start));
        }
    }
    secrets.erase("Not Specified");
    ASSERT_GE(secrets.size(), 6u);

    const fs::path plain = dir / "plain.json", sanitized = dir / "sanitized.json";
    ASSERT_EQ(runTorvin({"profile", "capture", "--out", plain.string(), "--smbios-dump", table.string()}).exitCode, 0);
    const auto captured =
        runTorvin({"profile", "capture", "--sanitize", "--out", sanitized.string(), "--smbios-dump", table.string()});
    ASSERT_EQ(captured.exitCode, 0) << captured.err;
    EXPECT_NE(captured.out.find("serial numbers replaced"), std::string::npos) << captured.out;
    const std::string text = readFile(sanitized);
    const std::string dump = decoded(dir / "sanitized.smbios.bin");
    for (const std::string& secret : secrets) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
        EXPECT_EQ(dump.find(secret), std::string::npos) << secret;
    }
    EXPECT_NE(dump.find("UUID: 00000000-0000-0000-0000-000000000001"), std::string::npos) << dump;
    if (const std::string host = torvin::cli::hostName(); !host.empty()) {
        EXPECT_EQ(text.find(host), std::string::npos) << "the host name tells whose machine it is";
    }
    // The USB device and its tape drive keep one identity.
    const auto doc = nlohmann::json::parse(text);
    const std::string usbId = doc["host"]["classes"]["VeltroSG_USBDevice"][0]["DeviceID"];
    const std::string tapeId = doc["host"]["classes"]["VeltroSG_TapeDrive"][0]["DeviceID"];
    EXPECT_EQ(usbId.substr(usbId.rfind('\\')), tapeId.substr(tapeId.rfind('\\'))) << usbId << " " << tapeId;
    EXPECT_EQ(usbId.rfind("USB\\VID_0BC2&PID_0001\\SERIAL", 0), 0u) << usbId;

    // What spfirmwarevpd delivers does not change (serverinventory reports
    // the serial numbers and UUID themselves, which the capture replaced).
    const std::string plugin = spfirmwarevpdPlugin().string();
    const auto fromPlain = runTorvin({"query", "--format", "json", "--profile", plain.string(), "--plugin", plugin});
    const auto fromSanitized =
        runTorvin({"query", "--format", "json", "--profile", sanitized.string(), "--plugin", plugin});
    ASSERT_EQ(fromSanitized.exitCode, 0) << fromSanitized.err;
    EXPECT_EQ(instancesOf(fromSanitized.json()), instancesOf(fromPlain.json()));
}

}  // namespace
}  // namespace spfw::test
