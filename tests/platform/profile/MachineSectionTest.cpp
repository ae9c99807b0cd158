// The profile's `machine` section: what TMachine serves from it, and the
// faults it names by file and JSON path.
#include <gtest/gtest.h>

#include <string>

#include "profile/Profile.h"

namespace {

using torvin::profile::parseProfile;

// Splices the section in as raw JSON, so a case may pass a value of the wrong type, such as an
// array. The name "server.json" is what the expected messages start with.
torvin::core::MachineRecord machineOf(const std::string& section) {
    return parseProfile(R"({"format": 1, "machine": )" + section + "}", "server.json", ".").machine;
}

// Catches ProfileError only; another exception type escapes and fails the test. An accepted
// section gives "no error", which matches no expected message.
std::string errorOf(const std::string& section) {
    try {
        machineOf(section);
    } catch (const torvin::profile::ProfileError& e) {
        return e.what();
    }
    return "no error";
}

// Covers the forms an entry can take: plain text, hex bytes or a recorded error for a file, a list
// of names or an error for a folder, and fields or an error for a driver.
TEST(MachineSection, HoldsFilesFoldersAndNetworkDrivers) {
    const auto machine = machineOf(R"({
      "files": {"sys/class/nvme/nvme0/firmware_rev": "1.0\n",
                "sys/block/sda/device/vpd_pg80": {"hex": "00 80 00 02 41 00"},
                "sys/class/tpm/tpm0/caps": {"error": "Permission denied"}},
      "folders": {"sys/class/nvme": ["nvme0"], "sys/class/tpm": {"error": "Permission denied"}},
      "netDrivers": {"eth0": {"driver": "e1000e", "firmwareVersion": "0.13-4", "busInfo": "0000:00:02.0"},
                     "eth1": {"error": "Operation not permitted"}}})");
    EXPECT_EQ(machine.files.at("sys/class/nvme/nvme0/firmware_rev").bytes, "1.0\n");
    // The explicit length is needed because the data starts with a zero byte; without it the
    // expected string would be empty.
    EXPECT_EQ(machine.files.at("sys/block/sda/device/vpd_pg80").bytes, std::string("\x00\x80\x00\x02\x41\x00", 6));
    EXPECT_EQ(machine.files.at("sys/class/tpm/tpm0/caps").error, "Permission denied");
    EXPECT_EQ(machine.folders.at("sys/class/nvme").names, std::vector<std::string>{"nvme0"});
    EXPECT_EQ(machine.folders.at("sys/class/tpm").error, "Permission denied");
    // The empty second field is the one the JSON leaves out, and nullopt stands for no recorded
    // error.
    EXPECT_EQ(machine.netDrivers.at("eth0"),
              (torvin::core::RecordedNetDriver{"e1000e", "", "0.13-4", "0000:00:02.0", std::nullopt}));
    EXPECT_EQ(machine.netDrivers.at("eth1").error, "Operation not permitted");
    // An empty section is valid and equals a default record, so none of the three keys is
    // required.
    EXPECT_EQ(machineOf("{}"), torvin::core::MachineRecord{});
}

// Paths in the messages are JSON Pointers, where a slash inside a key is written ~1: the key
// "sys/a" appears as sys~1a. A list entry is named by its index, as in /machine/folders/sys~1a/0.
TEST(MachineSection, NamesTheFault) {
    const std::pair<std::string, std::string> cases[] = {
        {R"([])", "/machine: expected an object"},
        {R"({"file": {}})", R"(/machine/file: unknown key "file")"},
        {R"({"files": []})", "/machine/files: expected an object"},
        {R"({"files": {"../etc/shadow": "x"}})", "/machine/files/..~1etc~1shadow: expected a path below"},
        {R"({"files": {"/sys/a": "x"}})", "/machine/files/~1sys~1a: expected a path below"},
        {R"({"files": {"sys/a": 3}})", "/machine/files/sys~1a: expected the file's text"},
        {R"({"files": {"sys/a": {"hex": "0"}}})", "/machine/files/sys~1a/hex: bad hex"},
        {R"({"files": {"sys/a": {}}})", "/machine/files/sys~1a: expected exactly one of hex and error"},
        {R"({"files": {"sys/a": {"hex": "00", "error": "x"}}})", "/machine/files/sys~1a: expected exactly one"},
        {R"({"folders": {"sys/a": ["b/c"]}})", "/machine/folders/sys~1a/0: expected the name of one entry"},
        {R"({"folders": {"sys/a": [".."]}})", "/machine/folders/sys~1a/0: expected the name of one entry"},
        {R"({"folders": {"sys/a": {}}})", "/machine/folders/sys~1a: expected a list of names"},
        {R"({"netDrivers": {"eth0": {"firmware": "1"}}})", R"(/machine/netDrivers/eth0/firmware: unknown key)"},
        {R"({"netDrivers": {"eth0": {"driver": 1}}})", "/machine/netDrivers/eth0/driver: expected text"},
    };
    for (const auto& [json, expected] : cases) {
        const std::string error = errorOf(json);
        // rfind from position 0 tests for a prefix, so the file name and path must match exactly
        // while the end of a message may be left out of the table.
        EXPECT_EQ(error.rfind("server.json: " + expected, 0), 0u) << json << "\n gave: " << error;
    }
}

}  // namespace
