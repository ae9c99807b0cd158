/*
 * Checks how the settings of a simulated server show up in the library: whether an instance
 * exists, which command set it offers, what its status queries return and how long its commands
 * take. Each test installs a description with useSimulatedServer and then asks the library.
 * Latency is measured by replacing the sleep function with one that records the requested
 * durations, except in the last test, which really waits.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SpdriverTestSupport.h"

using namespace spfw::test;
using torvin::spdriver::SimulatedServer;
using torvin::spdriver::SpKind;
using torvin::spdriver::useSimulatedServer;

namespace {

struct KindCase {
    const char* name;
    SpKind kind;
    bool library, dot, osric;
};

class ServerKind : public testing::TestWithParam<KindCase> {};

TEST_P(ServerKind, DecidesTheLibraryAndTheCommandSet) {
    const KindCase& c = GetParam();
    SimulatedServer server;
    server.kind = c.kind;
    useSimulatedServer(server);

    SPLibrary* library = SPLibrary::GetSplibraryInstance(0);
    // An absent server gives no library at all, which differs from the kind `none`, where the
    // library exists but offers neither command set. The queries below need the null check for
    // that reason.
    ASSERT_EQ(library != nullptr, c.library);
    if (library != nullptr) {
        EXPECT_EQ(library->isDotcommand(), c.dot);
        EXPECT_EQ(library->isOsric(), c.osric);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerKind,
                         testing::Values(KindCase{"none", SpKind::none, true, false, false},
                                         KindCase{"dot", SpKind::dot, true, true, false},
                                         KindCase{"osric", SpKind::osric, true, false, true},
                                         KindCase{"absent", SpKind::absent, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ServerKind, OnlyLibraryZeroExists) {
    useSimulatedServer({});
    EXPECT_NE(SPLibrary::GetSplibraryInstance(0), nullptr);
    // Two requests must return the same object, not a new one each time.
    EXPECT_EQ(SPLibrary::GetSplibraryInstance(0), SPLibrary::GetSplibraryInstance(0));
    EXPECT_EQ(SPLibrary::GetSplibraryInstance(1), nullptr);
    EXPECT_EQ(SPLibrary::GetSplibraryInstance(-1), nullptr);
}

TEST(ServerFlags, DefaultsAreAReachablePlainServerWithOneBmcNode) {
    useSimulatedServer({});
    SPLibrary& sp = library();
    EXPECT_FALSE(sp.isDotcommand());
    EXPECT_FALSE(sp.isOsric());
    EXPECT_TRUE(sp.checkSPComm());
    EXPECT_FALSE(sp.isPellStop());
    EXPECT_FALSE(sp.isRooklibrary());
    EXPECT_FALSE(sp.IsBMCMachine());
    EXPECT_FALSE(sp.IsIPMIDriversPresent());
    EXPECT_FALSE(sp.IsQBMCMachine());
    // No nodes are described, so none are discovered, yet the BMC node count is 1: the two numbers
    // come from different settings.
    EXPECT_EQ(sp.discoverSPs(), 0);
    EXPECT_EQ(sp.GetNumberBMCNode(), 1);
}

TEST(ServerFlags, EachFlagReachesItsOwnQuery) {
    SimulatedServer server;
    // Every setting here is the opposite of its default or a different number, so a query that
    // ignored its setting would still return the default and fail. Three nodes against a BMC count
    // of 0 keep those two apart.
    server.reachable = false;
    server.pellStop = true;
    server.rookLibrary = true;
    server.bmc = true;
    server.ipmiDrivers = true;
    server.qbmc = true;
    server.bmcNodes = 0;
    server.nodes.resize(3);
    useSimulatedServer(server);
    SPLibrary& sp = library();
    EXPECT_FALSE(sp.checkSPComm());
    EXPECT_TRUE(sp.isPellStop());
    EXPECT_TRUE(sp.isRooklibrary());
    EXPECT_TRUE(sp.IsBMCMachine());
    EXPECT_TRUE(sp.IsIPMIDriversPresent());
    EXPECT_TRUE(sp.IsQBMCMachine());
    EXPECT_EQ(sp.discoverSPs(), 3);
    EXPECT_EQ(sp.GetNumberBMCNode(), 0);
}

// Latency goes through the replaceable sleep, so these tests do not wait.
class Latency : public testing::Test {
protected:
    void SetUp() override {
        torvin::spdriver::setLatencySleep([this](std::chrono::nanoseconds d) { sleeps.push_back(d); });
    }
    // The installed function captures this fixture, so it must be removed before the fixture is
    // destroyed.
    void TearDown() override { torvin::spdriver::setLatencySleep(nullptr); }

    // Makes four commands that should wait, two dot, one Osric and one IPMI, among queries and
    // list calls that should not. The second dot command names node 5, which the tests do not set
    // up, and the server has no Osric answer or IPMI rule, so failing commands are covered too.
    void runEveryCall() {
        SPLibrary& sp = library();
        sp.isDotcommand();
        sp.checkSPComm();
        sp.discoverSPs();
        sendDot(0, {4, 3, 5, 7});
        sendDot(5, {4, 3, 5, 7});
        Bytes list(SPLibrary::kDotCommandListSize, 0);
        sp.buildDotCommandList(list.data(), list.data(), list.data());
        Bytes path = {4, 3, 5, 11, 1};
        sp.getComponentdotCmdList(path.data(), 5, list.data(), list.data(), list.data());
        NVeltroTorvin20::OsricCmd osric(1, 0xF1, 0xF1, 0x0F, nullptr, 0, false, true);
        Bytes answer(SPLibrary::kOsricAnswerSize, 0);
        int length = 0;
        sp.sendOsricCommand(&osric, &length, answer.data());
        Bytes ipmi(256, 0);
        length = 256;
        sp.sendIPMICommand(ipmi.data(), &length, 256, true);
    }

    std::vector<std::chrono::nanoseconds> sleeps;
};

TEST_F(Latency, IsAddedToEveryDotOsricAndIpmiCommandWhateverItsResult) {
    SimulatedServer server = oneNode({entry({4, 3, 5, 7}, {1})});
    server.latencyMs = 2.5;
    useSimulatedServer(server);

    runEveryCall();

    // Four waits of 2.5 ms, written as 2500 microseconds because the fraction would not fit whole
    // milliseconds. More than four would mean that a query or list call also waits.
    EXPECT_EQ(sleeps, std::vector<std::chrono::nanoseconds>(4, std::chrono::microseconds(2500)));
}

// Zero, negative and NaN latencies must not call the sleep at all. The huge value is cut to 60000
// ms, as 1e300 cannot be held by a nanosecond count.
TEST_F(Latency, NoneOrNonsenseMeansNoWaitAndTooLongIsCut) {
    struct Case {
        double ms;
        std::vector<std::chrono::nanoseconds> expected;
    };
    const std::chrono::nanoseconds longest = std::chrono::milliseconds(60000);
    for (const Case& c : {Case{0, {}}, Case{-3, {}}, Case{std::nan(""), {}},
                          Case{1e300, std::vector<std::chrono::nanoseconds>(4, longest)}}) {
        // The recorder is shared by all the cases in the loop, so it is emptied before each one.
        sleeps.clear();
        SimulatedServer server = oneNode({});
        server.latencyMs = c.ms;
        useSimulatedServer(server);
        runEveryCall();
        EXPECT_EQ(sleeps, c.expected) << c.ms;
    }
}

TEST(LatencyDefault, SleepsOnTheSteadyClock) {
    SimulatedServer server = oneNode({});
    server.latencyMs = 20;
    useSimulatedServer(server);
    const auto start = std::chrono::steady_clock::now();
    // No entry matches this path, but a failed command waits as well.
    sendDot(0, {4, 3, 5, 7});
    // Only the lower bound is checked, since a sleep may last longer than asked on a busy machine.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

}  // namespace
