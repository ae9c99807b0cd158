// A BMC that answers with garbage: empty, truncated and oversize datagrams,
// its own requests echoed, answers duplicated, replayed or garbled. torvin
// drops what is not an answer, sends a bounded number of packets for each
// request instead of answering garbage at line rate, and says what happened.
#include <gtest/gtest.h>

#include "BmcRun.h"
#include "HostileBmc.h"
#include "SimulatedBmc.h"

namespace spfw::test {
namespace {

const char* const kVexaMachine = R"({"format": 1, "description": "Vexa machine", "machineType": "5301",
  "sp": {"kind": "none"},
  "host": {"classes": {"VeltroSG_USBDevice": [{"Description": "Vexa Console Device"}], "VeltroSG_TapeDrive": []}}})";

struct HostileCase {
    const char* name;
    Behaviour behaviour;
    std::string message;  // after "cannot open: "; empty: the run succeeds
};

class HostileBmcAnswers : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileBmcAnswers, AreDroppedAtABoundedRateAndNamed) {
    const HostileCase& c = GetParam();
    ASSERT_FALSE(SimulatedBmc::simulatorPath().empty()) << "ipmi_sim is not installed (Debian package openipmi)";
    SimulatedBmc simulator(BmcSetup{true, {0x00, '1', '.', '2'}, {}, std::nullopt});
    ASSERT_TRUE(simulator.ready()) << simulator.problem();
    const HostileBmc bmc(c.behaviour, static_cast<std::uint16_t>(std::stoi(simulator.address().substr(10))));

    const BmcRun run =
        runAgainstBmc(kVexaMachine, BmcTarget{bmc.address(), simulator.passwordFile()}, {"VeltroSG_Vexa"});
    const std::string& err = run.result.err;
    EXPECT_EQ(err.find(": success"), std::string::npos) << err;
    // Before the bound: tens of thousands of packets in the 2 s of the timeout.
    EXPECT_LE(bmc.received(), 48u) << err;
    EXPECT_LT(run.seconds, 10.0);
    if (c.message.empty()) {
        EXPECT_EQ(run.result.exitCode, 0) << err;
        ASSERT_EQ(run.instances("VeltroSG_Vexa").size(), 1u);
        EXPECT_EQ(BmcRun::property(run.instances("VeltroSG_Vexa")[0], "Version"), "1.2");
    } else {
        EXPECT_EQ(run.result.exitCode, 4);
        // Answers that pass as RMCP but not the library's checks: the guard saw nothing wrong.
        const std::string seen = c.behaviour == Behaviour::garbled ? "" : "the BMC sent ";
        EXPECT_NE(err.find("as admin: cannot open: " + seen), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    expectPasswordNowhere(run);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileBmcAnswers,
    testing::Values(HostileCase{"Empty", Behaviour::empty,
                                "malformed answers, dropped; no valid answer (the IPMI library: no "
                                "valid answer within 2 s)"},
                    HostileCase{"Truncated", Behaviour::truncated, "malformed answers, dropped; no valid answer"},
                    HostileCase{"Oversize", Behaviour::oversize, "malformed answers, dropped; no valid answer"},
                    HostileCase{"EchoedRequests", Behaviour::echo, "malformed answers, dropped; no valid answer"},
                    HostileCase{"DuplicatedAnswers", Behaviour::duplicated, ""},
                    HostileCase{"GarbledAnswers", Behaviour::garbled, "no valid answer within 2 s"},
                    HostileCase{"ReplayedAnswer", Behaviour::replayed,
                                "answers again (duplicated or replayed), dropped"}),
    [](const testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
}  // namespace spfw::test
