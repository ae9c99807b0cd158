// A BMC that answers with garbage: empty, truncated and oversize datagrams,
// its own requests echoed, answers duplicated, replayed or garbled. torvin
// drops what is not an answer, sends a bounded number of packets for each
// request instead of answering garbage at line rate, and says what happened.
#include <gtest/gtest.h>

#include <array>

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

// The session's cipher suite as the Open Session Request proposes it (the
// algorithms of its authentication, integrity and confidentiality payloads),
// sent to a peer that passes it on to a simulated BMC. The simulator knows
// suite 3 only: with 17 the login is refused, and the run says so.
struct SuiteCase {
    const char* name;
    std::vector<std::string> option;
    std::array<std::uint8_t, 3> algorithms;  // authentication, integrity, confidentiality
    int exitCode;
};

class CipherSuite : public testing::TestWithParam<SuiteCase> {};

TEST_P(CipherSuite, IsWhatTheOpenSessionRequestProposes) {
    const SuiteCase& c = GetParam();
    ASSERT_FALSE(SimulatedBmc::simulatorPath().empty()) << "ipmi_sim is not installed (Debian package openipmi)";
    SimulatedBmc simulator(BmcSetup{false, {}, {}, std::nullopt});
    ASSERT_TRUE(simulator.ready()) << simulator.problem();
    const HostileBmc peer(Behaviour::duplicated, static_cast<std::uint16_t>(std::stoi(simulator.address().substr(10))));
    std::vector<std::string> args = {"query",   "--profile",           "",
                                     "--bmc",   peer.address(),        "--bmc-user",
                                     kBmcUser,  "--bmc-password-file", simulator.passwordFile(),
                                     "ipmi-fru"};
    args.insert(args.end() - 1, c.option.begin(), c.option.end());
    const spfw::test::TempProfile profile(R"({"format": 1, "sp": {"kind": "none"}})");
    args[2] = profile.path();
    const TorvinResult run = runTorvin(args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    const std::vector<std::uint8_t> request = peer.openSessionRequest();
    // RMCP (4) and RMCP+ session (12) headers, then the payload: tag,
    // privilege, 2 reserved, console session ID (4), three 8-byte algorithm
    // records whose fifth byte is the algorithm.
    ASSERT_GE(request.size(), 16u + 32u);
    EXPECT_EQ((std::array<std::uint8_t, 3>{request[28], request[36], request[44]}), c.algorithms);
    if (c.exitCode == 4) {
        EXPECT_NE(run.err.find("as admin: cannot open: "), std::string::npos) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CipherSuite,
                         testing::Values(SuiteCase{"Default", {}, {0x01, 0x01, 0x01}, 0},
                                         SuiteCase{"Sha1", {"--bmc-cipher-suite", "3"}, {0x01, 0x01, 0x01}, 0},
                                         // RAKP-HMAC-SHA256, HMAC-SHA256-128, AES-CBC-128.
                                         SuiteCase{"Sha256", {"--bmc-cipher-suite", "17"}, {0x03, 0x04, 0x01}, 4}),
                         [](const testing::TestParamInfo<SuiteCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spfw::test
