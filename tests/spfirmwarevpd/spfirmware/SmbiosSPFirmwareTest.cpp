/*
 * Covers the firmware instances built from a map of SMBIOS strings instead of processor answers.
 * One test fills the map and checks which entries become instances and in what order. The others
 * call the builder for a single entry: first to check the rule that leaves out one known build on
 * two machine types, then to break each building step in turn. Results are read back from the
 * plugin's stored instances, so map and machine type must be set before the call.
 */
#include <gtest/gtest.h>

#include "SpFirmwareFixtures.h"

namespace spfw::test {
namespace {

using NVeltroTorvin20::ECIMType;
using spfirmwarevpd::kSPROMFirmwareVPDMain;

const std::string kTessal = "Veltro Tessal System Management Processor";
const std::string kKelvar = "Veltro Kelvar System Management Processor";

TEST(SmbiosSPFirmware, OneInstancePerKindOfProcessorInFixedOrder) {
    TestHost host(R"({"format": 1})");
    auto& plugin = host.plugin();
    // The order here differs from the order expected below. The key ending in " II" must not pass
    // for the Tessal name, so keys match whole and not by prefix. Both Marrow adapters are present
    // but one instance is expected, taken from adapter A. The trailing space in the Marrow names
    // is part of the key.
    plugin.OemStringMap = {{kTessal, "T-1"},
                           {kTessal + " II", "longer key"},
                           {"Veltro Marrow Adapter B ", "MB-2"},
                           {"Veltro Marrow Adapter A ", "MA-2"},
                           {kKelvar, "K-3"}};
    EXPECT_EQ(plugin.getSPFirmwareFromSmbios(host.ns()).GetNumericCode(), 0u);

    const auto main = stored(plugin, kSPROMFirmwareVPDMain);
    // Five entries give three instances; the check has to stop the test before main[2] is read.
    ASSERT_EQ(main.size(), 3u);
    // The map value goes to BuildNumber, while Version is a single space.
    EXPECT_EQ(describe(main[0]), describe({str("Version", " "),
                                           str("BuildNumber", "T-1"),
                                           str("SoftwareElementID", "1"),
                                           str("Name", kTessal),
                                           {"SoftwareElementState", ECIMType::UInt16, "3"},
                                           {"TargetOperatingSystem", ECIMType::UInt16, "66"}}));
    EXPECT_EQ(main[1].text("Name"), "Veltro Marrow Adapter A ");
    EXPECT_EQ(main[1].text("BuildNumber"), "MA-2");
    EXPECT_EQ(main[1].text("SoftwareElementID"), "2");
    EXPECT_EQ(main[2].text("Name"), kKelvar);
    // The ID follows the kind of processor: 1 for Tessal, 2 for Marrow, 3 for Kelvar.
    EXPECT_EQ(main[2].text("SoftwareElementID"), "3");
}

// One machine type and version string, with whether an instance is built and which part of the
// string the log must show as TempVersion.
struct BrennCase {
    const char* title;
    std::string machineType;
    std::string value;
    bool built;
    std::string tempVersion;  // empty: no Brenn messages at all
};

class BrennRule : public ::testing::TestWithParam<BrennCase> {};

TEST_P(BrennRule, KnownBuildSuppressesTheInstanceOnBrennOnly) {
    const BrennCase& c = GetParam();
    TestHost host(R"({"format": 1})");
    auto& plugin = host.plugin();
    plugin.machineType = c.machineType;
    // Leaving the instance out is a normal outcome, so the return code is 0 whether or not one is
    // stored.
    EXPECT_EQ(plugin.createSmbiosSPFirmwareInstance(host.ns(), kTessal, c.value, "1").GetNumericCode(), 0u);
    EXPECT_EQ(stored(plugin, kSPROMFirmwareVPDMain).size(), c.built ? 1u : 0u);

    // The machine type alone decides whether the Brenn messages are expected. A row such as
    // dash_last has an empty tempVersion and still expects them, with nothing after "The
    // TempVersion is: ".
    const bool brenn = c.machineType == "5321" || c.machineType == "5322";
    EXPECT_EQ(host.logged(3, "This machine is a Brenn."), brenn);
    EXPECT_EQ(host.logged(3, "The version string is:" + c.value + ".\nThe TempVersion is: " + c.tempVersion + ".\n"),
              brenn);
    // The two last messages exclude each other on a Brenn: this one when the build is left out,
    // the next when the instance is built. On other machines neither may appear.
    EXPECT_EQ(host.logged(3, "The VeltroSG_SPROMFirmwareVPDMain value is 'KXPV42BQT'."), brenn && !c.built);
    EXPECT_EQ(host.logged(100, "Marrow will be shows in the logs, even if no Marrow present in the system."),
              brenn && c.built);
}

// TempVersion begins two characters after the first dash. In "X-[KXPV42BQT-1.10]-" the dash is at
// 1, so it starts at 3 with "K"; in "ABC123-1.2" the dash is at 6, so it starts at 8 and gives
// ".2". In "ABC-" that start lies past the end, so the result is empty, as it is with no dash or
// with the dash in first place. The type "53210" shows that the machine type is compared whole.
INSTANTIATE_TEST_SUITE_P(
    MachineTypes, BrennRule,
    ::testing::Values(BrennCase{"brenn_5321_known_build", "5321", "X-[KXPV42BQT-1.10]-", false, "KXPV42BQT"},
                      BrennCase{"brenn_5322_known_build", "5322", "X-[KXPV42BQT-1.10]-", false, "KXPV42BQT"},
                      BrennCase{"other_machine_known_build", "5301", "X-[KXPV42BQT-1.10]-", true, ""},
                      BrennCase{"type_only_containing_5321", "53210", "X-[KXPV42BQT-1.10]-", true, ""},
                      BrennCase{"brenn_other_build", "5321", "ABC123-1.2", true, ".2"},
                      BrennCase{"dash_last", "5321", "ABC-", true, ""},
                      BrennCase{"dash_first", "5321", "-[ABC]-", true, ""},
                      BrennCase{"no_dash", "5321", "ABC", true, ""}),
    [](const auto& info) { return std::string(info.param.title); });

// One injected fault and the full log text, class prefix included, that the failing step must
// produce.
struct StepFault {
    const char* title;
    json fault;
    std::string message;
};

class SmbiosStepFault : public ::testing::TestWithParam<StepFault> {};

TEST_P(SmbiosStepFault, DropsTheInstanceAndReportsFailure) {
    const StepFault& c = GetParam();
    TestHost host(json{{"format", 1}, {"host", {{"faults", json::array({c.fault})}}}}.dump());
    auto& plugin = host.plugin();
    // A failed step must be visible to the caller as code 3, besides the log message and the
    // missing instance.
    EXPECT_EQ(plugin.createSmbiosSPFirmwareInstance(host.ns(), kTessal, "T-1", "1").GetNumericCode(), 3u);
    EXPECT_TRUE(host.logged(0, c.message)) << host.logText();
    EXPECT_TRUE(stored(plugin, kSPROMFirmwareVPDMain).empty());
    // The fault is spent; the next entry is built.
    EXPECT_EQ(plugin.createSmbiosSPFirmwareInstance(host.ns(), kKelvar, "K-3", "3").GetNumericCode(), 0u);
    // A count of 1 after two calls shows that the failed attempt left nothing behind in the store.
    EXPECT_EQ(stored(plugin, kSPROMFirmwareVPDMain).size(), 1u);
}

// No class is named here; the test builds one kind of instance, so the property name is enough to
// select the step.
json setFault(const std::string& property) { return {{"op", "SetProperty"}, {"property", property}}; }

const std::string kPrefix = "VeltroSG_SPROMFirmwareVPDMain: ";

// Failing to get the class and failing to create the instance share one message, since both leave
// no instance to fill. The property rows follow the order in which the first test lists the
// finished properties.
INSTANTIATE_TEST_SUITE_P(
    Steps, SmbiosStepFault,
    ::testing::Values(
        StepFault{
            "create", {{"op", "CreateInstance"}}, kPrefix + "Error allocating instance VeltroSG_SPROMFirmwareVPDMain"},
        StepFault{"class", {{"op", "GetClass"}}, kPrefix + "Error allocating instance VeltroSG_SPROMFirmwareVPDMain"},
        StepFault{"version", setFault("Version"), kPrefix + "Error adding Version"},
        StepFault{"build", setFault("BuildNumber"), kPrefix + "Error adding BuildNumber"},
        StepFault{"element_id", setFault("SoftwareElementID"), kPrefix + "Error adding SoftwareElementID"},
        StepFault{"name", setFault("Name"), kPrefix + "Error adding Name"},
        StepFault{"state", setFault("SoftwareElementState"), kPrefix + "Error adding SoftwareElementState"},
        StepFault{"target_os", setFault("TargetOperatingSystem"), kPrefix + "Error adding TargetOperatingSystem"}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace spfw::test
