// Sessions in cipher suites 3 and 17 with a BMC that speaks both (the
// loopback RMCP+ peer: OpenIPMI's simulator knows suite 3 only): the login,
// every message signed and encrypted, the card's version and FRU device 0
// read. A BMC that answers with a weaker suite than the one asked for, or
// signs the RAKP exchange or its messages with the wrong key, is refused in
// either suite: nothing is asked of it after the refusal.
#include <gtest/gtest.h>

#include <array>

#include "BmcRun.h"
#include "FruImage.h"
#include "RmcpPlusBmc.h"
#include "RmcpPlusFraming.h"
#include "SimulatedBmc.h"

namespace spfw::test {
namespace {

const char* const kVexaMachine = R"({"format": 1, "description": "Vexa machine", "machineType": "5301",
  "sp": {"kind": "none"},
  "host": {"classes": {"VeltroSG_USBDevice": [{"Description": "Vexa Console Device"}], "VeltroSG_TapeDrive": []}}})";

using Algorithms = std::array<std::uint8_t, 3>;  // authentication, integrity, confidentiality

struct Suite {
    const char* name;
    std::vector<std::string> option;
    Algorithms algorithms;
};

const Suite kSuite3{"Suite3", {"--bmc-cipher-suite", "3"}, {0x01, 0x01, 0x01}};
const Suite kSuite17{"Suite17", {"--bmc-cipher-suite", "17"}, {0x03, 0x04, 0x01}};
const Suite kDefault{"Default", {}, {0x01, 0x01, 0x01}};

void PrintTo(const Suite& suite, std::ostream* out) { *out << suite.name; }

BmcRun queryPeer(const RmcpPlusBmc& bmc, const Suite& suite, const std::vector<std::string>& classes) {
    return runAgainstBmc(kVexaMachine, BmcTarget{bmc.address(), "", suite.option}, classes);
}

class SessionWithPeer : public testing::TestWithParam<Suite> {};

TEST_P(SessionWithPeer, ReadsTheCardAndFruDevice0SignedAndEncrypted) {
    const Suite& suite = GetParam();
    PeerSetup setup;
    setup.fru0 =
        fruImage(BoardArea{"Acme", "Planar", "BS-17", "BP-17"}, ProductArea{"Acme", "Server", "PP-17", "SN-17"});
    const RmcpPlusBmc bmc(setup);
    const BmcRun run = queryPeer(bmc, suite, {"VeltroSG_Vexa", "ipmi-fru"});
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    EXPECT_EQ(bmc.proposed(), std::optional<Algorithms>(suite.algorithms));
    ASSERT_EQ(run.instances("VeltroSG_Vexa").size(), 1u) << run.result.out;
    // The plug-in keeps the digits and dots of the card's text.
    EXPECT_EQ(BmcRun::property(run.instances("VeltroSG_Vexa")[0], "Version"), "1.2.3A");
    ASSERT_EQ(run.instances("VeltroSG_IPMIFRU").size(), 1u) << run.result.out;
    EXPECT_EQ(BmcRun::property(run.instances("VeltroSG_IPMIFRU")[0], "SerialNumber"), "SN-17");
    // Every request after the RAKP exchange came signed with K1 and
    // encrypted with K2, and each answer was taken.
    EXPECT_EQ(bmc.dropped(), 0u);
    const auto requests = bmc.requests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), std::pair<std::uint8_t, std::uint8_t>{0x06, 0x52}),
              requests.end());
    expectPasswordNowhere(run);
}

INSTANTIATE_TEST_SUITE_P(Suites, SessionWithPeer, testing::Values(kDefault, kSuite3, kSuite17),
                         [](const testing::TestParamInfo<Suite>& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    PeerFault fault;
    // The last payload type the console may send the peer: after the Open
    // Session Response, no RAKP Message 1; after RAKP Message 2, no RAKP
    // Message 3; after RAKP Message 4, or a wrongly signed answer, nothing
    // but the retries of the session's first request.
    std::uint8_t lastPayloadType;
    std::string reason;  // in the "cannot open" line
};

// What the packet guard says of an Open Session Response that takes other
// algorithms than proposed.
const char* const kOtherAlgorithms = "the BMC opened the session with other algorithms than the cipher suite's (";

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class RefusedPeer : public testing::TestWithParam<std::tuple<Suite, RefusalCase>> {};

TEST_P(RefusedPeer, OpensNoSessionAndAsksNothingMore) {
    const auto& [suite, c] = GetParam();
    const RmcpPlusBmc bmc(PeerSetup{c.fault});
    const BmcRun run = queryPeer(bmc, suite, {"VeltroSG_Vexa"});
    EXPECT_EQ(run.result.exitCode, 4) << run.result.err;
    const std::string line = "torvin: BMC " + bmc.address() + " as admin: cannot open: ";
    const std::size_t at = run.result.err.find(line);
    ASSERT_NE(at, std::string::npos) << run.result.err;
    EXPECT_NE(run.result.err.substr(at, run.result.err.find('\n', at) - at).find(c.reason), std::string::npos)
        << run.result.err;
    ASSERT_EQ(run.instances("VeltroSG_Vexa").size(), 1u) << run.result.out;
    EXPECT_EQ(BmcRun::property(run.instances("VeltroSG_Vexa")[0], "Version"), "1.3.11.37");
    const std::vector<std::uint8_t> types = bmc.payloadTypes();
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(bmc.proposed(), std::optional<Algorithms>(suite.algorithms));
    const auto after = std::find(types.begin(), types.end(), c.lastPayloadType);
    ASSERT_NE(after, types.end());
    for (auto t = after; t != types.end(); ++t) EXPECT_EQ(*t, c.lastPayloadType) << "sent after the refusal";
    // Nothing but the session's own first request (Set Session Privilege Level).
    for (const auto& [netFn, command] : bmc.requests()) {
        EXPECT_EQ(std::pair(netFn, command), (std::pair<std::uint8_t, std::uint8_t>{0x06, 0x3B}));
    }
    expectPasswordNowhere(run);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedPeer,
    testing::Combine(
        testing::Values(kSuite3, kSuite17),
        testing::Values(RefusalCase{"Suite0", PeerFault::suite0, kPayloadOpenSessionRequest,
                                    std::string(kOtherAlgorithms) +
                                        "authentication 00h, integrity 00h, confidentiality 00h), refused"},
                        RefusalCase{"RakpNone", PeerFault::rakpNone, kPayloadOpenSessionRequest,
                                    std::string(kOtherAlgorithms) + "authentication 00h, integrity 0"},
                        RefusalCase{"NoIntegrity", PeerFault::noIntegrity, kPayloadOpenSessionRequest,
                                    "integrity 00h, confidentiality 01h), refused"},
                        // The library cannot tell this from a wrong password.
                        RefusalCase{"Rakp2Hmac", PeerFault::rakp2Hmac, kPayloadRakp1, "password invalid"},
                        RefusalCase{"Rakp4Icv", PeerFault::rakp4Icv, kPayloadRakp3, "k_g invalid"},
                        RefusalCase{"MessageHmac", PeerFault::messageHmac, kPayloadIpmi, "no valid answer within 2 s"})),
    [](const testing::TestParamInfo<std::tuple<Suite, RefusalCase>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace spfw::test
