#include <gtest/gtest.h>

#include "FakeSysfs.h"
#include "UxSupport.h"

namespace spfw::test {
namespace {

namespace fs = std::filesystem;

TEST(LiveNeighbours, LiveQueryReadsTapeDrivesAndUsbDevicesFromSysfs) {
    FakeSysfs sysfs;
    sysfs.smbiosTable();
    ScopedEnv root("TORVIN_ROOT", sysfs.machine().string());
    // The tree has neither bus/usb nor class/scsi_tape yet.
    const auto none = runTorvin({"query", "--live", "--format", "json"});
    ASSERT_EQ(none.exitCode, 0) << "both classes are present, though empty:\n" << none.err;
    const auto doc = none.json();
    std::vector<std::string> texts;
    for (const auto& e : doc["log"]) texts.push_back(e["text"]);
    const auto logged = [&texts](const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(logged("spfirmwarevpd: Can't get any instance of VeltroSG_IPMIFRU")) << "nothing serves it live";
    const auto noTape = runTorvin({"query", "--live", "--format", "json", "VeltroSG_USBTapeFirmwareElement"});
    ASSERT_EQ(noTape.exitCode, 0) << noTape.err;
    EXPECT_TRUE(noTape.json()["queries"][0]["instances"].empty());

    // The drive is added while TORVIN_ROOT stays set, so the same query must now find it.
    const fs::path usbTape =
        sysfs.usbDevice("2-1", {{"idVendor", "0bc2\n"}, {"idProduct", "0001\n"}, {"serial", "00000001\n"}});
    sysfs.tape("st0", usbTape / "2-1:1.0", "6:0:0:0", "ACME    \n", "TAPE9           \n", "0123\n");
    const auto tape = runTorvin({"query", "--live", "--format", "json", "VeltroSG_USBTapeFirmwareElement"});
    ASSERT_EQ(tape.exitCode, 0) << tape.err;
    const auto instances = tape.json()["queries"][0]["instances"];
    ASSERT_EQ(instances.size(), 1u) << instances;
    std::map<std::string, nlohmann::json> values;
    for (const auto& p : instances[0]["properties"]) values[p["name"]] = p["value"];
    EXPECT_EQ(values["Version"], "0123");
    EXPECT_EQ(values["Manufacturer"], "ACME");
    // The blank at the end belongs to the delivered name.
    EXPECT_EQ(values["Name"], "TAPE9 USB TAPE ");
}

// A BMC machine whose kernel shows an IPMI device: the plug-in leaves the
// machine's parts to the BMC's FRU devices, so the default answer carries
// them; a device that cannot be read is a failed read of the source, told,
// never an empty class that passes for success.
TEST(LiveNeighbours, TheBmcsFruDevicesComeThroughTheIpmiDevice) {
    FakeSysfs sysfs;
    // An empty ordinary file: the node exists, so the class is served, but it cannot be opened as
    // an IPMI device.
    writeFile(sysfs.machine() / "dev/ipmi0", "");
    ScopedEnv root("TORVIN_ROOT", sysfs.machine().string());
    const std::string table = std::string(SPFW_TEST_DATA_DIR) + "/guest/qemu-q400-kcs.dmidecode-dump.bin";
    const std::string device = "IPMI device " + (sysfs.machine() / "dev/ipmi0").string();

    // An empty list asks for the default classes; ipmi-fru is the alias of VeltroSG_IPMIFRU. Both
    // must reach the device.
    for (const std::vector<std::string>& classes : {std::vector<std::string>{}, {"ipmi-fru"}}) {
        std::vector<std::string> argv{"query", "--smbios-dump", table, "--format", "json"};
        argv.insert(argv.end(), classes.begin(), classes.end());
        const auto run = runTorvin(argv);
        EXPECT_EQ(run.exitCode, 4) << run.err;
        EXPECT_NE(run.err.find("torvin: " + device + ": cannot open"), std::string::npos) << run.err;
        const auto doc = run.json();
        // Refers into doc, which therefore has to stay alive in a variable of its own.
        const auto& asked = doc["queries"][0]["classes"];
        EXPECT_NE(std::find(asked.begin(), asked.end(), "VeltroSG_IPMIFRU"), asked.end()) << asked;
        // The failure must also be in the JSON document, for programs that do not read the error
        // output.
        bool named = false;
        for (const auto& problem : doc["problems"]) named = named || problem["source"] == device;
        EXPECT_TRUE(named) << doc["problems"];
    }

    // Without the device node nothing serves the class, and nothing fails.
    fs::remove(sysfs.machine() / "dev/ipmi0");
    const auto without = runTorvin({"query", "--smbios-dump", table, "--format", "json"});
    EXPECT_EQ(without.exitCode, 0) << without.err;
    const auto withoutDoc = without.json();
    const auto& asked = withoutDoc["queries"][0]["classes"];
    EXPECT_EQ(std::find(asked.begin(), asked.end(), "VeltroSG_IPMIFRU"), asked.end()) << asked;
}

// A Vexa machine with the card among its USB devices: when the card's answer
// cannot be read, the version delivered is the plug-in's default, and the run
// says so, whether the machine has no IPMI device or one that cannot be opened.
TEST(LiveNeighbours, TheVexaDefaultIsAFailedReadWithoutAnIpmiDeviceThatAnswers) {
    FakeSysfs sysfs;
    sysfs.usbDevice("1-4", {{"idVendor", "1d6b\n"}, {"idProduct", "0104\n"}, {"product", "Vexa Console Device\n"}});
    ScopedEnv root("TORVIN_ROOT", sysfs.machine().string());
    const std::string table = std::string(SPFW_TEST_DATA_DIR) + "/guest/qemu-q400-kcs.dmidecode-dump.bin";
    const std::string prefix = "the version 1.3.11.37 is the plug-in's default, not the card's: ";
    struct Case {
        bool deviceNode;
        std::string reason;
    };
    for (const Case& c : {Case{false, "this machine shows no IPMI device"}, Case{true, "the IPMI request got no answer"}}) {
        if (c.deviceNode) writeFile(sysfs.machine() / "dev/ipmi0", "");
        const auto run = runTorvin({"query", "--smbios-dump", table, "--format", "json", "vexa"});
        EXPECT_EQ(run.exitCode, 4) << run.err;
        const auto doc = run.json();
        ASSERT_FALSE(doc["problems"].empty()) << run.err;
        EXPECT_EQ(doc["problems"].back(), (nlohmann::json{{"source", "VeltroSG_Vexa"}, {"reason", prefix + c.reason}}));
        EXPECT_NE(run.err.find("torvin: VeltroSG_Vexa: " + prefix + c.reason + "\n"), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace spfw::test
