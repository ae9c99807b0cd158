// The BMC's own firmware with --bmc: torvin's Torvin_SoftwareIdentity "bmc"
// against ipmitool's `mc info` on the same simulated BMC over RMCP+.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "BmcRun.h"
#include "SimulatedBmc.h"

namespace spfw::test {

namespace {

const char* const kNoSp = R"({"format": 1, "description": "no SP", "machineType": "8870", "sp": {"kind": "none"}})";

// "Label : value" lines of ipmitool's output.
std::map<std::string, std::string> colonFields(const std::string& out) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(" : ");
        if (colon == std::string::npos) continue;
        // The match begins at the last padding space before the colon, and the search back from
        // there drops the padding. In "Product ID    : 7" the match is at 13, the last letter at
        // 9, so the label is the first 10 characters and the value starts at 16.
        const auto label = line.substr(0, line.find_last_not_of(' ', colon) + 1);
        fields[label] = line.substr(colon + 3);
    }
    return fields;
}

TEST(BmcFirmware, IsWhatIpmitoolsMcInfoSays) {
    ASSERT_FALSE(SimulatedBmc::simulatorPath().empty()) << "ipmi_sim is not installed (Debian package openipmi)";
    SimulatedBmc bmc(BmcSetup{false, {}, {}, std::nullopt});
    ASSERT_TRUE(bmc.ready()) << bmc.problem();
    const BmcRun run = runAgainstBmc(kNoSp, BmcTarget{bmc.address(), bmc.passwordFile()}, {"Torvin_SoftwareIdentity"});
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    const TorvinResult ipmitool =
        runProgram({"ipmitool", "-I", "lanplus", "-H", "127.0.0.1", "-p", bmc.address().substr(10), "-U", kBmcUser,
                    "-f", bmc.passwordFile(), "-C", "3", "-L", "OPERATOR", "mc", "info"});
    ASSERT_EQ(ipmitool.exitCode, 0) << ipmitool.err;
    const auto mc = colonFields(ipmitool.out);
    // Checked first because `at` throws on a label that is absent.
    ASSERT_TRUE(mc.count("Firmware Revision") && mc.count("Product ID")) << ipmitool.out;

    // Stays null unless an instance has the ID "bmc", so the assertion after the loop tells a
    // missing instance from a wrong value.
    nlohmann::json bmcFirmware;
    for (const auto& instance : run.instances("Torvin_SoftwareIdentity")) {
        if (BmcRun::property(instance, "InstanceID") == "bmc") bmcFirmware = instance;
    }
    ASSERT_FALSE(bmcFirmware.is_null()) << run.result.out;
    EXPECT_EQ(BmcRun::property(bmcFirmware, "VersionString"), mc.at("Firmware Revision"));
    EXPECT_EQ(BmcRun::property(bmcFirmware, "IPMIVersion"), mc.at("IPMI Version"));
    // stoul stops at the first character that is no digit, so a remark printed after the number
    // does not disturb the comparison.
    EXPECT_EQ(BmcRun::property(bmcFirmware, "ManufacturerID"), std::stoul(mc.at("Manufacturer ID")));
    EXPECT_EQ(BmcRun::property(bmcFirmware, "ProductID"), std::stoul(mc.at("Product ID")));
}

}  // namespace

}  // namespace spfw::test
