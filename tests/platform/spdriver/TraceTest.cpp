/*
 * Checks the trace that the simulated library keeps of the calls made to it. A test describes a
 * server, installs it with useSimulatedServer, makes calls through the SPLibrary instance and then
 * reads trace(). Installing a server also empties the trace, so it has to come before the calls
 * under test. Call, node, request and result are compared as text lines, which lets one comparison
 * cover a whole sequence; answers are compared as bytes in a test of their own.
 */
#include <gtest/gtest.h>

#include "SpdriverTestSupport.h"

using namespace spfw::test;
using torvin::spdriver::SimulatedServer;
using torvin::spdriver::trace;
using torvin::spdriver::TraceEntry;
using torvin::spdriver::useSimulatedServer;

namespace {

// Bytes are written in decimal, so 0x80 reads 128. The words path and data stay even when no bytes
// follow them, which keeps an empty request distinct from a missing field. The answer isn't part
// of the line.
std::string describe(const TraceEntry& e) {
    std::string text = std::string(e.call) + " node " + std::to_string(e.node) + " path";
    for (std::uint8_t b : e.path) text.append(" ").append(std::to_string(b));
    text += " data";
    for (std::uint8_t b : e.data) text.append(" ").append(std::to_string(b));
    return text + (e.result ? " -> true" : " -> false");
}

std::vector<std::string> described() {
    std::vector<std::string> lines;
    for (const TraceEntry& e : trace()) lines.push_back(describe(e));
    return lines;
}

TEST(Trace, RecordsEveryCallInOrderWithItsNodeRequestAndResult) {
    SimulatedServer server = oneNode({entry({4, 3, 5, 7}, {1})});
    server.kind = torvin::spdriver::SpKind::dot;
    // Sits on the same node as the dot entry, so the count requests and the plain dot command are
    // served by one server.
    server.nodes[0].counts = {{{4, 3, 5, 11}, 2}};
    server.osric = torvin::spdriver::OsricAnswer{{0, 0, 0}, 0, true};
    server.ipmi = {{{0x01}, true, {0x00}, {}}};
    useSimulatedServer(server);
    // This call is traced too and gives the first expected line. The reference is kept so that the
    // calls through sp add no further instance lines.
    SPLibrary& sp = *SPLibrary::GetSplibraryInstance(0);

    sp.isDotcommand();
    sp.checkSPComm();
    sp.isOsric();
    sp.isPellStop();
    sp.isRooklibrary();
    sp.IsBMCMachine();
    sp.IsIPMIDriversPresent();
    sp.IsQBMCMachine();
    sp.discoverSPs();
    sp.GetNumberBMCNode();
    // sendDot fetches the library instance itself, so each use leaves two entries:
    // GetSplibraryInstance, then sendDotCommand.
    sendDot(0, {4, 3, 5, 7});
    // The server has node 0 only, so this request fails. It must still be traced, with the node
    // asked for and its four data bytes.
    sendDot(3, {4, 3, 5, 12, 1}, {0x00, 0x00, 0x80, 0x00});
    Bytes list(SPLibrary::kDotCommandListSize, 0);
    // One buffer serves for all three arguments because the test looks at the trace, not at the
    // lists.
    sp.buildDotCommandList(list.data(), list.data(), list.data());
    Bytes path = {4, 3, 5, 11, 1};
    sp.getComponentdotCmdList(path.data(), 5, list.data(), list.data(), list.data());
    const std::uint8_t osricData = 0x42;
    // The trace shows the first four values as the path, 1 241 241 15, and the data byte 0x42 as
    // 66. The two flags don't appear in it.
    NVeltroTorvin20::OsricCmd osric(1, 0xF1, 0xF1, 0x0F, &osricData, 1, false, true);
    Bytes answer(SPLibrary::kOsricAnswerSize, 0);
    int length = 0;
    sp.sendOsricCommand(&osric, &length, answer.data());
    Bytes ipmi = {0x01, 0x20, 0x06};
    length = 3;
    sp.sendIPMICommand(ipmi.data(), &length, 3, true);

    EXPECT_EQ(described(), (std::vector<std::string>{
                               "GetSplibraryInstance node -1 path data -> true",
                               "isDotcommand node -1 path data -> true",
                               "checkSPComm node -1 path data -> true",
                               "isOsric node -1 path data -> false",
                               "isPellStop node -1 path data -> false",
                               "isRooklibrary node -1 path data -> false",
                               "IsBMCMachine node -1 path data -> false",
                               "IsIPMIDriversPresent node -1 path data -> false",
                               "IsQBMCMachine node -1 path data -> false",
                               "discoverSPs node -1 path data -> true",
                               "GetNumberBMCNode node -1 path data -> true",
                               "GetSplibraryInstance node -1 path data -> true",
                               "sendDotCommand node 0 path 4 3 5 7 data -> true",
                               "GetSplibraryInstance node -1 path data -> true",
                               "sendDotCommand node 3 path 4 3 5 12 1 data 0 0 128 0 -> false",
                               "buildDotCommandList node -1 path data -> true",
                               "getComponentdotCmdList node -1 path 4 3 5 11 1 data -> true",
                               "sendOsricCommand node -1 path 1 241 241 15 data 66 -> true",
                               "sendIPMICommand node -1 path data 1 32 6 -> true",
                           }));
}

// A capture replays the answers from the trace: the response as the caller
// got it, as long as the length reported, and nothing for a failed request.
TEST(Trace, KeepsWhatAnIpmiRequestGot) {
    SimulatedServer server;
    // The rule's bytes need only begin the request: {0x01, 0x20} answers the three-byte request 01
    // 20 06 below. The second rule makes its request fail.
    server.ipmi = {{{0x01, 0x20}, true, {0x01, 0x20, 0x07, 0x00, 0x52, 0x01, 0x00, 0x00, 0x00, 0x41}, {}},
                   {{0x02}, false, {}, {}}};
    useSimulatedServer(server);
    SPLibrary& sp = *SPLibrary::GetSplibraryInstance(0);
    struct Case {
        Bytes request;
        int size;
        Bytes answer;
    };
    const Case cases[] = {
        {{0x01, 0x20, 0x06}, 64, {0x01, 0x20, 0x07, 0x00, 0x52, 0x01, 0x00, 0x00, 0x00, 0x41}},
        {{0x01, 0x20, 0x06}, 4, {0x01, 0x20, 0x07, 0x00}},  // cut to the caller's buffer
        {{0x02, 0x20}, 64, {}},
    };
    for (const Case& c : cases) {
        Bytes buffer = c.request;
        // The same buffer carries the request in and the response out, so it must have room for
        // the larger of the two.
        buffer.resize(static_cast<std::size_t>(std::max<int>(c.size, static_cast<int>(c.request.size()))));
        int length = static_cast<int>(c.request.size());
        sp.sendIPMICommand(buffer.data(), &length, c.size, true);
        ASSERT_FALSE(trace().empty());
        // The request must be recorded as it was before the response overwrote the buffer. In the
        // first case the third byte sent is 0x06 and the third byte received is 0x07, so a copy
        // taken too late would show here.
        EXPECT_EQ(trace().back().data,
                  Bytes(c.request.begin(), c.request.begin() + std::min<int>(c.size, c.request.size())));
        EXPECT_EQ(trace().back().answer, c.answer);
    }
}

TEST(Trace, IsClearedOnRequestAndByANewServer) {
    useSimulatedServer({});
    SPLibrary::GetSplibraryInstance(0)->isOsric();
    ASSERT_FALSE(trace().empty());

    torvin::spdriver::clearTrace();
    EXPECT_TRUE(trace().empty());

    // Puts entries back into the trace, so that the next check proves the new server emptied it
    // and not clearTrace.
    SPLibrary::GetSplibraryInstance(0)->isOsric();
    useSimulatedServer({});
    EXPECT_TRUE(trace().empty());
}

TEST(Trace, RecordsAMissingLibraryAndACountBelowOneAsFalse) {
    SimulatedServer server;
    // The call returns a number, which the trace has to reduce to true or false: 0 is recorded as
    // false.
    server.bmcNodes = 0;
    useSimulatedServer(server);
    SPLibrary::GetSplibraryInstance(0)->GetNumberBMCNode();
    EXPECT_EQ(described(), (std::vector<std::string>{"GetSplibraryInstance node -1 path data -> true",
                                                     "GetNumberBMCNode node -1 path data -> false"}));

    // Only the kind changes. The lookup itself is still traced, now as false, and its result is
    // not used. The list holds one line because installing the server dropped the two earlier
    // ones.
    server.kind = torvin::spdriver::SpKind::absent;
    useSimulatedServer(server);
    SPLibrary::GetSplibraryInstance(0);
    EXPECT_EQ(described(), (std::vector<std::string>{"GetSplibraryInstance node -1 path data -> false"}));
}

}  // namespace
