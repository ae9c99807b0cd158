/*
 * Exercises the Osric and IPMI commands of the simulated server, mainly how many bytes are copied,
 * which length is reported and when a command fails. Osric has one optional answer for the whole
 * server, while IPMI searches a list of rules for the first whose request bytes begin the caller's
 * request. The IPMI buffer and length serve both directions: they hold the request on entry and
 * the response afterwards. Both send helpers add guard bytes behind the usable buffer so that
 * writes past its end are noticed.
 */
#include <gtest/gtest.h>

#include <optional>

#include "SpdriverTestSupport.h"

using namespace spfw::test;
using torvin::spdriver::IpmiRule;
using torvin::spdriver::OsricAnswer;
using torvin::spdriver::SimulatedServer;
using torvin::spdriver::useSimulatedServer;

namespace {

struct OsricReply {
    bool ok = false;
    // Starts at a known value, so a failed command that changes the length is noticed.
    int length = kLengthBefore;
    Bytes buffer;  // the 255-byte answer, then kCanary more
};

OsricReply sendOsric() {
    NVeltroTorvin20::OsricCmd command(1, 0xF1, 0xF1, 0x0F, nullptr, 0, false, true);
    OsricReply reply;
    // The library is not told the buffer's size, so it has to keep to kOsricAnswerSize by itself;
    // the extra bytes reveal a write beyond that.
    reply.buffer.assign(SPLibrary::kOsricAnswerSize + kCanary, kUntouched);
    reply.ok = library().sendOsricCommand(&command, &reply.length, reply.buffer.data());
    return reply;
}

// Installs a server of the Osric kind. An empty optional stands for a server that has no answer to
// give.
void useOsric(std::optional<OsricAnswer> answer) {
    SimulatedServer server;
    server.kind = torvin::spdriver::SpKind::osric;
    server.osric = std::move(answer);
    useSimulatedServer(server);
}

TEST(Osric, AServerWithoutAnAnswerOrWithAFailingOneFails) {
    // The second answer has bytes and a length but is marked as failing. Neither may leak to the
    // caller, so both cases expect the same untouched reply.
    for (const std::optional<OsricAnswer>& answer :
         {std::optional<OsricAnswer>{}, std::optional<OsricAnswer>{OsricAnswer{{0, 0, 0, 'A'}, 1, false}}}) {
        useOsric(answer);
        const OsricReply reply = sendOsric();
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.length, kLengthBefore);
        EXPECT_EQ(reply.buffer, Bytes(reply.buffer.size(), kUntouched));
    }
}

// `bytes` is the size of the answer and `length` the value reported with it; the two are set
// independently.
struct OsricCase {
    const char* name;
    std::size_t bytes;
    int length;
    std::size_t copied;
};

class OsricCopy : public testing::TestWithParam<OsricCase> {};

TEST_P(OsricCopy, CopiesAtMostTheAnswerBufferAndReportsTheLengthAsIs) {
    const OsricCase& c = GetParam();
    Bytes bytes(c.bytes);
    // Repeating letters make a shifted copy visible, as neighbouring bytes differ.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>('a' + i % 26);
    useOsric(OsricAnswer{bytes, c.length, true});

    const OsricReply reply = sendOsric();

    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.length, c.length);
    for (std::size_t i = 0; i < reply.buffer.size(); ++i) {
        ASSERT_EQ(reply.buffer[i], i < c.copied ? bytes[i] : kUntouched) << "byte " << i;
    }
}

// The copy stops at 255 bytes, so an answer of 400 fills the buffer and loses the rest. The length
// is not adjusted to that: 397 is still reported, and so are 1000 for a 20-byte answer and -4.
INSTANTIATE_TEST_SUITE_P(Cases, OsricCopy,
                         testing::Values(OsricCase{"short", 9, 6, 9}, OsricCase{"fillsTheBuffer", 255, 252, 255},
                                         OsricCase{"longerThanTheBuffer", 400, 397, 255},
                                         OsricCase{"lengthBeyond252", 20, 1000, 20},
                                         OsricCase{"negativeLength", 20, -4, 20}, OsricCase{"empty", 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Osric, NullArgumentsFail) {
    // The installed answer would succeed, so each failure below is due to its null argument.
    useOsric(OsricAnswer{{0, 0, 0, 'A'}, 1, true});
    NVeltroTorvin20::OsricCmd command(1, 0xF1, 0xF1, 0x0F, nullptr, 0, false, true);
    Bytes answer(SPLibrary::kOsricAnswerSize, kUntouched);
    int length = kLengthBefore;
    EXPECT_FALSE(library().sendOsricCommand(nullptr, &length, answer.data()));
    EXPECT_FALSE(library().sendOsricCommand(&command, nullptr, answer.data()));
    EXPECT_FALSE(library().sendOsricCommand(&command, &length, nullptr));
    EXPECT_EQ(length, kLengthBefore);
    EXPECT_EQ(answer, Bytes(SPLibrary::kOsricAnswerSize, kUntouched));
}

struct IpmiReply {
    bool ok = false;
    int length = 0;
    Bytes buffer;  // size bytes, then kCanary more
};

// Sends `request` in a buffer of `size` bytes with *length = lengthIn.
IpmiReply sendIpmi(const Bytes& request, int size = 256, std::optional<int> lengthIn = {}) {
    // The request is written into the same buffer that receives the response, so whatever the
    // response does not cover still shows the request. The request has to fit into `size` plus the
    // guard bytes.
    IpmiReply reply;
    reply.buffer.assign(static_cast<std::size_t>(size) + kCanary, kUntouched);
    std::copy(request.begin(), request.end(), reply.buffer.begin());
    // By default the length is the buffer size and not the request's size. The library then sees
    // the filler bytes behind the request as part of it, which does no harm because rules compare
    // only their own leading bytes.
    reply.length = lengthIn.value_or(size);
    reply.ok = library().sendIPMICommand(reply.buffer.data(), &reply.length, size, true);
    return reply;
}

const Bytes kVexaRequest = {0x01, 0x20, 0x06, 0x00, 0x52, 0x06, 0x00, 0x00, 0x00, 0xF5, 0x68, 0x10, 0x1D, 0x01, 0x00};

struct RuleCase {
    const char* name;
    Bytes request;
    std::optional<std::uint8_t> answeredBy;  // first response byte, or a failed command
};

class IpmiRules : public testing::TestWithParam<RuleCase> {};

// The order of the rules decides, not how closely they fit. The third rule is a longer match for
// the whole request, yet the first one answers with 0xA1. A request ending in 0x53 misses the
// first rule at its fifth byte and reaches the second, which matches and makes the command fail.
TEST_P(IpmiRules, TheFirstRuleWhoseRequestIsAPrefixAnswers) {
    SimulatedServer server;
    server.ipmi = {
        IpmiRule{{0x01, 0x20, 0x06, 0x00, 0x52}, true, {0xA1}, {}}, IpmiRule{{0x01, 0x20, 0x06}, false, {0xA2}, {}},
        IpmiRule{{0x01, 0x20, 0x06, 0x00, 0x52, 0x06}, true, {0xA3}, {}}, IpmiRule{{0x02}, true, {0xA4}, {}}};
    useSimulatedServer(server);
    const RuleCase& c = GetParam();

    const IpmiReply reply = sendIpmi(c.request);

    ASSERT_EQ(reply.ok, c.answeredBy.has_value());
    // After a failure the buffer must still begin with the request's own first byte.
    EXPECT_EQ(reply.buffer[0], c.answeredBy ? *c.answeredBy : c.request.at(0));
}

INSTANTIATE_TEST_SUITE_P(Cases, IpmiRules,
                         testing::Values(RuleCase{"wholeRequest", kVexaRequest, 0xA1},
                                         RuleCase{"failingRule", {0x01, 0x20, 0x06, 0x00, 0x53}, std::nullopt},
                                         RuleCase{"laterRule", {0x02, 0x99}, 0xA4},
                                         RuleCase{"noRule", {0x03}, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Ipmi, TheRequestIsWhatTheLengthOnEntrySays) {
    SimulatedServer server;
    server.ipmi = {IpmiRule{{0x01, 0x20, 0x06, 0x00, 0x52}, true, {0xA1}, {}}};
    useSimulatedServer(server);

    // Four bytes are too few for the five-byte rule, and five are just enough. A negative length
    // leaves nothing to match.
    EXPECT_FALSE(sendIpmi(kVexaRequest, 256, 4).ok);
    EXPECT_TRUE(sendIpmi(kVexaRequest, 256, 5).ok);
    EXPECT_TRUE(sendIpmi(kVexaRequest, 256, 5000).ok) << "a length past the buffer is cut to it";
    EXPECT_FALSE(sendIpmi(kVexaRequest, 256, -1).ok);
}

// `copied` and `reportedLength` are the expected results. Unlike the Osric length, the one
// reported here is limited by `size`.
struct BoundCase {
    const char* name;
    std::size_t responseBytes;
    std::optional<int> ruleLength;
    int size;
    std::size_t copied;
    int reportedLength;
};

class IpmiBounds : public testing::TestWithParam<BoundCase> {};

TEST_P(IpmiBounds, TheResponseAndItsLengthStayWithinTheSize) {
    const BoundCase& c = GetParam();
    Bytes response(c.responseBytes);
    // The values run from 0x40 to 0x7F and so differ from the request bytes 0x01 and 0x20, which
    // lets the check below tell response from request.
    for (std::size_t i = 0; i < response.size(); ++i) response[i] = static_cast<std::uint8_t>(0x40 + i % 64);
    SimulatedServer server;
    server.ipmi = {IpmiRule{{0x01}, true, response, c.ruleLength}};
    useSimulatedServer(server);

    const IpmiReply reply = sendIpmi({0x01, 0x20}, c.size);

    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.length, c.reportedLength);
    for (std::size_t i = c.copied; i < reply.buffer.size(); ++i) {
        // Behind the response the buffer keeps its earlier content: the two request bytes at the
        // front, then the filler. The first two matter for the empty response, where nothing is
        // overwritten.
        const std::uint8_t before = i == 0 ? 0x01 : i == 1 ? 0x20 : kUntouched;
        ASSERT_EQ(reply.buffer[i], before) << "byte " << i;
    }
    EXPECT_TRUE(
        std::equal(response.begin(), response.begin() + static_cast<std::ptrdiff_t>(c.copied), reply.buffer.begin()));
}

// The copied count is the smaller of the response and the buffer, whatever length the rule gives.
// The reported length is the rule's, or else the response's size, cut to the buffer: 1000 becomes
// 256, while 3, 0 and -2 pass unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, IpmiBounds,
                         testing::Values(BoundCase{"fits", 25, std::nullopt, 256, 25, 25},
                                         BoundCase{"longerThanTheBuffer", 300, std::nullopt, 256, 256, 256},
                                         BoundCase{"lengthBeyondTheBuffer", 25, 1000, 256, 25, 256},
                                         BoundCase{"shorterLength", 25, 3, 256, 25, 3},
                                         BoundCase{"zeroLength", 25, 0, 256, 25, 0},
                                         BoundCase{"negativeLength", 25, -2, 256, 25, -2},
                                         BoundCase{"emptyResponse", 0, std::nullopt, 256, 0, 0},
                                         BoundCase{"smallBuffer", 25, std::nullopt, 2, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Ipmi, NullArgumentsAndNegativeSizesFail) {
    SimulatedServer server;
    // An empty request is a prefix of any other, so this rule would answer a valid call and the
    // failures come from the arguments alone.
    server.ipmi = {IpmiRule{{}, true, {0xA1}, {}}};
    useSimulatedServer(server);
    Bytes buffer(16, kUntouched);
    int length = 16;
    EXPECT_FALSE(library().sendIPMICommand(nullptr, &length, 16, true));
    EXPECT_FALSE(library().sendIPMICommand(buffer.data(), nullptr, 16, true));
    EXPECT_FALSE(library().sendIPMICommand(buffer.data(), &length, -1, true));
    EXPECT_EQ(length, 16);
    EXPECT_EQ(buffer, Bytes(16, kUntouched));
}

}  // namespace
