/*
 * Runs queries for the main firmware class against a simulated processor of the "osric" kind and
 * checks the instance built from its text answer. The length cases show where the build text is
 * cut, and another test reads the driver trace to confirm the request bytes. The fault cases break
 * one building step at a time and expect no instance plus two error messages. Each test creates
 * its host with the profile first, then queries, and looks at results, trace or log last, because
 * the query is what fills them.
 */
#include <gtest/gtest.h>

#include "SpFirmwareFixtures.h"

namespace spfw::test {
namespace {

using NVeltroTorvin20::ECIMType;

// 252 text bytes, the most the answer holds after its three leading bytes;
// the last one differs so that a cut one byte early shows.
const std::string kFullText = std::string(251, 'Q') + "Z";

// One simulated answer and the build text expected from it. When osric carries a "length", that is
// the length the answer reports, which may disagree with the text.
struct OsricCase {
    const char* title;
    json osric;
    std::string build;
};

class QuellAnswer : public ::testing::TestWithParam<OsricCase> {};

TEST_P(QuellAnswer, BuildIsTheTextWithinTheAnswer) {
    const OsricCase& c = GetParam();
    TestHost host(spProfile({{"kind", "osric"}, {"osric", c.osric}}));
    const auto main = host.query({"VeltroSG_SPROMFirmwareVPDMain"});
    // main[0] is read next, so an empty result must end the test here; the log is printed to show
    // why nothing was built.
    ASSERT_EQ(main.size(), 1u) << host.logText();
    // The one build text must arrive in both BuildNumber and Version, while the other four
    // properties are constants that do not depend on the answer.
    EXPECT_EQ(describe(main[0]), describe({str("Name", "Veltro Tessal System Management Processor"),
                                           str("SoftwareElementID", " "),
                                           {"SoftwareElementState", ECIMType::UInt16, "3"},
                                           {"TargetOperatingSystem", ECIMType::UInt16, "66"},
                                           str("BuildNumber", c.build),
                                           str("Version", c.build)}));
}

// A negative or zero length gives an empty build but still an instance. Length 3 cuts "QF31B" to
// "QF3", and 300 is held to the 252 characters that fit, since 3 + 252 = 255. In zero_inside the
// explicit size 5 keeps the bytes after the zero in the input, so the test shows that the build
// ends at the zero.
INSTANTIATE_TEST_SUITE_P(Lengths, QuellAnswer,
                         ::testing::Values(OsricCase{"text", {{"text", "QF31B"}}, "QF31B"},
                                           OsricCase{"negative_length", {{"text", "QF31B"}, {"length", -5}}, ""},
                                           OsricCase{"zero_length", {{"text", "QF31B"}, {"length", 0}}, ""},
                                           OsricCase{"shorter_length", {{"text", "QF31B"}, {"length", 3}}, "QF3"},
                                           OsricCase{"zero_inside", {{"text", std::string("QF\0XY", 5)}}, "QF"},
                                           OsricCase{"length_252", {{"text", kFullText}, {"length", 252}}, kFullText},
                                           OsricCase{"length_300", {{"text", kFullText}, {"length", 300}}, kFullText}),
                         [](const auto& info) { return std::string(info.param.title); });

TEST(QuellFirmware, SendsTheFirmwareRequest) {
    TestHost host(spProfile({{"kind", "osric"}, {"osric", {{"text", "QF31B"}}}}));
    host.query({"VeltroSG_SPROMFirmwareVPDMain"});
    // The trace also records other driver calls, so the headers are filtered by call name.
    // Comparing the whole list then proves that exactly one such request went out, not just that a
    // matching one exists.
    std::vector<std::vector<std::uint8_t>> headers;
    for (const auto& entry : torvin::spdriver::trace())
        if (entry.call == "sendOsricCommand") headers.push_back(entry.path);
    EXPECT_EQ(headers, (std::vector<std::vector<std::uint8_t>>{{1, 0xF1, 0xF1, 0x0F}}));
}

// A fault for one building step and the message that this step must log.
struct StepFault {
    const char* title;
    json fault;
    std::string message;
};

class QuellStepFault : public ::testing::TestWithParam<StepFault> {};

TEST_P(QuellStepFault, DropsTheInstanceAndFails) {
    const StepFault& c = GetParam();
    // The answer itself is good in these cases, so the injected fault is the one reason for the
    // instance to be missing.
    TestHost host(spProfile({{"kind", "osric"}, {"osric", {{"text", "QF31B"}}}}, {},
                            {{"host", {{"faults", json::array({c.fault})}}}}));
    EXPECT_TRUE(host.query({"VeltroSG_SPROMFirmwareVPDMain"}).empty());
    EXPECT_TRUE(host.logged(0, c.message)) << host.logText();
    // This summary message is expected in addition to the message of the failing step, whichever
    // step it was.
    EXPECT_TRUE(host.logged(0, "Failed to collect full set of Quell firmware data"));
}

// Makes setting one property of the main firmware class fail. The class is named so that the fault
// is tied to this instance and not to a property of the same name elsewhere.
json setFault(const std::string& property) {
    return {{"op", "SetProperty"}, {"class", "VeltroSG_SPROMFirmwareVPDMain"}, {"property", property}};
}

INSTANTIATE_TEST_SUITE_P(
    Steps, QuellStepFault,
    ::testing::Values(StepFault{"create",
                                {{"op", "CreateInstance"}, {"class", "VeltroSG_SPROMFirmwareVPDMain"}},
                                "Error adding SP Firmware VPD data"},
                      StepFault{"name", setFault("Name"), "Error adding Name"},
                      StepFault{"element_id", setFault("SoftwareElementID"), "Error adding SoftwareElementID"},
                      StepFault{"state", setFault("SoftwareElementState"), "Error adding SoftwareElementState"},
                      StepFault{"target_os", setFault("TargetOperatingSystem"), "Error adding TargetOperatingSystem"},
                      StepFault{"build", setFault("BuildNumber"), "Error adding BuildNumber"},
                      StepFault{"version", setFault("Version"), "Error adding Version"}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace spfw::test
