/*
 * Sends dot commands to a simulated server and checks which entry answers, what reaches the
 * caller's buffer and length, and when a send fails. A test describes nodes and their entries,
 * installs them with useSimulatedServer, then sends through sendDot or calls the library directly.
 * Installing a server also restarts its failure counts, so a test has to install its own before
 * the first send. The later tests cover the command object's own storage and the component counts,
 * whose answers depend on how many queries came before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "SpdriverTestSupport.h"

using namespace spfw::test;
using torvin::spdriver::DotEntry;
using torvin::spdriver::SimulatedServer;
using torvin::spdriver::useSimulatedServer;

namespace {

const Bytes kMain = {4, 3, 5, 6, 1};

// The first four values are the set-up; `copied` and `reportedLength` are what the caller should
// see. They are separate because the reported length need not equal the number of bytes copied.
struct CopyCase {
    const char* name;
    std::size_t answerBytes;
    std::optional<int> profileLength;
    int answerSize;
    std::size_t copied;
    int reportedLength;
};

class DotAnswerCopy : public testing::TestWithParam<CopyCase> {};

TEST_P(DotAnswerCopy, StaysWithinTheCallersSizeAndReportsTheProfilesLength) {
    const CopyCase& c = GetParam();
    Bytes answer(c.answerBytes);
    // Neighbouring bytes differ, so a copy that starts at the wrong offset is noticed. The values
    // wrap after 255 in the 3000-byte case.
    for (std::size_t i = 0; i < answer.size(); ++i) answer[i] = static_cast<std::uint8_t>(i + 1);
    DotEntry e = entry(kMain, answer);
    // Without a profile length the answer's own size is reported, 40 for 40 bytes.
    e.length = c.profileLength;
    useSimulatedServer(oneNode({e}));

    const DotReply reply = sendDot(0, kMain, {}, c.answerSize);

    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.length, c.reportedLength);
    // The loop covers the whole reply buffer, so it also proves that nothing was written behind
    // the copied bytes.
    for (std::size_t i = 0; i < reply.buffer.size(); ++i) {
        const std::uint8_t expected = i < c.copied ? answer[i] : kUntouched;
        ASSERT_EQ(reply.buffer[i], expected) << "byte " << i;
    }
}

// The copy is bounded by the answer's bytes and the caller's size, with a negative size counting
// as 0. The profile's length plays no part in it: with 40 bytes, length 5000 and size 16, 16 bytes
// are copied and 5000 is reported, while a length of 2 still lets all 40 through.
INSTANTIATE_TEST_SUITE_P(Cases, DotAnswerCopy,
                         testing::Values(CopyCase{"fits", 40, std::nullopt, 2048, 40, 40},
                                         CopyCase{"lengthBeyondBuffer", 40, 5000, 16, 16, 5000},
                                         CopyCase{"answerLongerThanBuffer", 3000, std::nullopt, 2048, 2048, 3000},
                                         CopyCase{"shortLengthStillCopiesAll", 40, 2, 2048, 40, 2},
                                         CopyCase{"negativeLength", 40, -1, 2048, 40, -1},
                                         CopyCase{"emptyAnswer", 0, std::nullopt, 2048, 0, 0},
                                         CopyCase{"zeroSize", 40, std::nullopt, 0, 0, 40},
                                         CopyCase{"negativeSize", 40, std::nullopt, -5, 0, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MatchCase {
    const char* name;
    Bytes path;
    Bytes data;
    std::optional<std::uint8_t> answeredBy;  // first answer byte, or no answer
};

class DotMatching : public testing::TestWithParam<MatchCase> {};

TEST_P(DotMatching, NeedsTheWholePathAndTheGivenData) {
    // Two entries share this path. The one that demands data comes first, since the first match
    // answers and the entry without data would otherwise take its commands. The processor path has
    // no such fallback, so wrong or absent data makes that command fail.
    DotEntry backplane = entry({4, 3, 5, 13, 1}, {0x81});
    backplane.data = Bytes{0x00, 0x00, 0x81, 0x00};
    DotEntry anyData = entry({4, 3, 5, 13, 1}, {0x99});
    DotEntry processor = entry({4, 3, 5, 3, 1}, {0xA0});
    processor.data = Bytes{0x00, 0x00, 0xA0, 0x00};
    useSimulatedServer(oneNode({backplane, anyData, processor, entry({4, 3, 5, 7}, {7})}));

    const MatchCase& c = GetParam();
    const DotReply reply = sendDot(0, c.path, c.data);

    ASSERT_EQ(reply.ok, c.answeredBy.has_value());
    if (c.answeredBy) {
        EXPECT_EQ(reply.buffer[0], *c.answeredBy);
    } else {
        // A failed send must leave both the length and the buffer as they were.
        EXPECT_EQ(reply.length, kLengthBefore);
        EXPECT_EQ(reply.buffer[0], kUntouched);
    }
}

// The data {0, 0, 0x80, 0} differs from the first entry's in its third byte, so the search moves
// on to the entry that takes any data and 0x99 comes back. Paths are compared at full length: {4,
// 3, 5, 7} answers, but neither that path with a 1 added nor its first three elements do.
INSTANTIATE_TEST_SUITE_P(
    Cases, DotMatching,
    testing::Values(MatchCase{"dataGiven", {4, 3, 5, 13, 1}, {0, 0, 0x81, 0}, 0x81},
                    MatchCase{"otherDataFallsToAnyData", {4, 3, 5, 13, 1}, {0, 0, 0x80, 0}, 0x99},
                    MatchCase{"noDataFallsToAnyData", {4, 3, 5, 13, 1}, {}, 0x99},
                    MatchCase{"noDataWhereDataIsRequired", {4, 3, 5, 3, 1}, {}, std::nullopt},
                    MatchCase{"shortDataWhereDataIsRequired", {4, 3, 5, 3, 1}, {0, 0, 0xA0}, std::nullopt},
                    MatchCase{"fourElementPath", {4, 3, 5, 7}, {}, 7},
                    MatchCase{"longerPath", {4, 3, 5, 7, 1}, {}, std::nullopt},
                    MatchCase{"shorterPath", {4, 3, 5}, {}, std::nullopt},
                    MatchCase{"unknownPath", {4, 3, 5, 8}, {}, std::nullopt},
                    MatchCase{"emptyPath", {}, {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// `sends` lists the expected result of each successive send, so its size is also the number of
// sends made.
struct FailCase {
    const char* name;
    int failFirst;
    bool failAlways;
    std::vector<bool> sends;
};

class DotFailures : public testing::TestWithParam<FailCase> {};

TEST_P(DotFailures, FailTheFirstSendsThenAnswer) {
    const FailCase& c = GetParam();
    DotEntry e = entry(kMain, {1});
    e.failFirst = c.failFirst;
    e.failAlways = c.failAlways;
    useSimulatedServer(oneNode({e}));

    // The sends share one installed server, because the failures are counted across calls: with
    // failFirst 2 the first two fail and the third and fourth succeed.
    for (std::size_t i = 0; i < c.sends.size(); ++i) {
        EXPECT_EQ(sendDot(0, kMain).ok, c.sends[i]) << "send " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DotFailures,
                         testing::Values(FailCase{"never", 0, false, {true, true}},
                                         FailCase{"once", 1, false, {false, true, true}},
                                         FailCase{"twice", 2, false, {false, false, true, true}},
                                         FailCase{"always", 0, true, {false, false, false, false}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DotFailureCounts, AreKeptPerEntryAndPerNodeAndStartAfreshWithANewServer) {
    DotEntry main = entry(kMain, {1});
    main.failFirst = 1;
    DotEntry boot = entry({4, 3, 5, 6, 2}, {2});
    boot.failFirst = 1;
    SimulatedServer server = oneNode({main, boot});
    // Node 1 becomes a copy of node 0 with equal entries, so a count shared between the nodes
    // would let its first send succeed.
    server.nodes.push_back(server.nodes[0]);
    useSimulatedServer(server);

    EXPECT_FALSE(sendDot(0, kMain).ok);
    EXPECT_TRUE(sendDot(0, kMain).ok);
    EXPECT_FALSE(sendDot(0, {4, 3, 5, 6, 2}).ok) << "another entry keeps its own count";
    EXPECT_FALSE(sendDot(1, kMain).ok) << "another node keeps its own count";
    EXPECT_TRUE(sendDot(1, kMain).ok);

    // The same description is installed again. Its first send fails once more, although the entry
    // had already got past its one failure.
    useSimulatedServer(server);
    EXPECT_FALSE(sendDot(0, kMain).ok);
}

TEST(DotFailureCounts, TheFirstMatchingEntryDecidesEvenWhenItFails) {
    DotEntry failing = entry(kMain, {1});
    failing.failAlways = true;
    // The second entry would answer with 2 if a failing match were skipped. The send has to fail
    // instead, which shows that a failure ends the search.
    useSimulatedServer(oneNode({failing, entry(kMain, {2})}));

    EXPECT_FALSE(sendDot(0, kMain).ok);
}

TEST(DotNodes, EachNodeAnswersItsOwnEntriesAndOtherIndexesFail) {
    SimulatedServer server = oneNode({entry(kMain, {0x10})});
    server.nodes.push_back({{entry(kMain, {0x20})}, {}});
    useSimulatedServer(server);

    EXPECT_EQ(sendDot(0, kMain).buffer[0], 0x10);
    EXPECT_EQ(sendDot(1, kMain).buffer[0], 0x20);
    // The indexes lie below the range, just past the two nodes, and far beyond them.
    for (int node : {-1, 2, 1 << 30}) {
        const DotReply reply = sendDot(node, kMain);
        EXPECT_FALSE(reply.ok) << "node " << node;
        EXPECT_EQ(reply.buffer[0], kUntouched);
    }
}

TEST(DotArguments, NullPointersFailWithoutWriting) {
    useSimulatedServer(oneNode({entry(kMain, {1})}));
    // The data pointer is null with a length of 0. The last call below passes valid arguments with
    // this same command, so the earlier failures come from the null arguments and not from the
    // command.
    NVeltroTorvin20::dotCmd command(2, 5, 0, kMain.data(), nullptr);
    Bytes answer(16, kUntouched);
    int length = kLengthBefore;

    EXPECT_FALSE(library().sendDotCommand(nullptr, answer.data(), &length, 0, 16));
    EXPECT_FALSE(library().sendDotCommand(&command, nullptr, &length, 0, 16));
    EXPECT_FALSE(library().sendDotCommand(&command, answer.data(), nullptr, 0, 16));
    EXPECT_EQ(length, kLengthBefore);
    EXPECT_EQ(answer, Bytes(16, kUntouched));
    EXPECT_TRUE(library().sendDotCommand(&command, answer.data(), &length, 0, 16)) << "a null data pointer is no data";
}

TEST(DotCommandRequest, CopiesItsBytesAndTakesNegativeLengthsAsNone) {
    Bytes path = {4, 3, 5};
    // The data length is negative while its pointer is valid, so an empty result must come from
    // the length alone.
    NVeltroTorvin20::dotCmd command(2, 3, -4, path.data(), path.data());
    // Changing the source after construction shows whether the command kept a pointer or its own
    // bytes; path() must still begin with 4.
    path[0] = 9;
    EXPECT_EQ(command.kind(), 2);
    EXPECT_EQ(Bytes(command.path().begin(), command.path().end()), (Bytes{4, 3, 5}));
    EXPECT_TRUE(command.data().empty());
    EXPECT_TRUE(NVeltroTorvin20::dotCmd(2, -1, 0, path.data(), nullptr).path().empty());
}

// A command keeps a few bytes in place and more on the heap; the path and
// the data must come back whole and apart on both sides of that limit, and
// a copy of the command must not point into the one it was copied from.
TEST(DotCommandRequest, KeepsPathAndDataApartAtEverySize) {
    for (const std::size_t pathLength : {1u, 5u, 12u, 15u, 16u, 17u, 255u}) {
        for (const std::size_t dataLength : {0u, 1u, 4u, 40u}) {
            Bytes path(pathLength), data(dataLength);
            // Path bytes count up from 1 and data bytes count down from 200, so a mix-up of the
            // two parts or a wrong boundary changes the result.
            for (std::size_t i = 0; i < pathLength; ++i) path[i] = static_cast<std::uint8_t>(i + 1);
            for (std::size_t i = 0; i < dataLength; ++i) data[i] = static_cast<std::uint8_t>(200 - i);
            auto original = std::make_unique<NVeltroTorvin20::dotCmd>(
                2, static_cast<int>(pathLength), static_cast<int>(dataLength), path.data(), data.data());
            const NVeltroTorvin20::dotCmd copy = *original;
            // The original is destroyed before the copy is read, so the copy has to own its bytes.
            original.reset();
            SCOPED_TRACE(std::to_string(pathLength) + " path bytes, " + std::to_string(dataLength) + " data bytes");
            EXPECT_EQ(Bytes(copy.path().begin(), copy.path().end()), path);
            EXPECT_EQ(Bytes(copy.data().begin(), copy.data().end()), data);
        }
    }
}

TEST(DotCommandList, ReturnsTheProfilesFlagAndWritesNothing) {
    for (bool built : {true, false}) {
        SimulatedServer server;
        server.dotCommandList = built;
        useSimulatedServer(server);
        // Three separate filled buffers, so that a write to any one of them is seen.
        std::vector<Bytes> lists(3, Bytes(SPLibrary::kDotCommandListSize, kUntouched));

        EXPECT_EQ(library().buildDotCommandList(lists[0].data(), lists[1].data(), lists[2].data()), built);
        for (const Bytes& list : lists) EXPECT_EQ(list, Bytes(SPLibrary::kDotCommandListSize, kUntouched));
    }
}

// Asks for the count of one path, passing a single zeroed buffer for all three lists. Each call
// counts as a query, so repeated calls for one path can be answered from different nodes.
int countOf(Bytes path) {
    Bytes list(SPLibrary::kDotCommandListSize, 0);
    return library().getComponentdotCmdList(path.data(), static_cast<int>(path.size()), list.data(), list.data(),
                                            list.data());
}

struct CountCase {
    const char* name;
    Bytes path;
    int count;
};

class ComponentCounts : public testing::TestWithParam<CountCase> {};

TEST_P(ComponentCounts, ComeFromTheFirstFourPathElements) {
    SimulatedServer server = oneNode({});
    // The keys have four elements. A fifth element in the query is ignored, a path that is not
    // listed or is too short gives -1, and a listed value is handed back as it is, even -3. A
    // result of -1 therefore means that no count was found, while 0 is a real count.
    server.nodes[0].counts = {{{4, 3, 5, 11}, 4}, {{4, 3, 5, 12}, 0}, {{4, 3, 5, 14}, -3}};
    useSimulatedServer(server);

    EXPECT_EQ(countOf(GetParam().path), GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComponentCounts,
    testing::Values(CountCase{"listed", {4, 3, 5, 11, 1}, 4}, CountCase{"lastElementIgnored", {4, 3, 5, 11, 9}, 4},
                    CountCase{"fourElements", {4, 3, 5, 11}, 4}, CountCase{"zero", {4, 3, 5, 12, 1}, 0},
                    CountCase{"negative", {4, 3, 5, 14, 1}, -3}, CountCase{"notListed", {4, 3, 5, 13, 1}, -1},
                    CountCase{"tooShort", {4, 3, 5}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Queries are numbered separately for each four-element path. The path ending in 11 gets 4 from
// node 0, then 6 from node 1, then -1 because there is no node 2. The query for 12 in between does
// not advance that number, and the differing fifth elements do not start a new one.
TEST(ComponentCounts, TheNthQuerySinceTheListWasBuiltIsAnsweredFromNodeN) {
    SimulatedServer server = oneNode({});
    server.nodes[0].counts = {{{4, 3, 5, 11}, 4}, {{4, 3, 5, 12}, 2}};
    server.nodes.push_back({{}, {{{4, 3, 5, 11}, 6}}});
    useSimulatedServer(server);
    Bytes list(SPLibrary::kDotCommandListSize, 0);

    ASSERT_TRUE(library().buildDotCommandList(list.data(), list.data(), list.data()));
    EXPECT_EQ(countOf({4, 3, 5, 11, 1}), 4);
    EXPECT_EQ(countOf({4, 3, 5, 12, 1}), 2);
    EXPECT_EQ(countOf({4, 3, 5, 11, 5}), 6);
    EXPECT_EQ(countOf({4, 3, 5, 12, 3}), -1) << "node 1 lists no power supplies";
    EXPECT_EQ(countOf({4, 3, 5, 11, 1}), -1) << "no third node";

    // Building the list starts the numbering again. Without it the next query for this path would
    // be its fourth and give -1.
    library().buildDotCommandList(list.data(), list.data(), list.data());
    EXPECT_EQ(countOf({4, 3, 5, 11, 1}), 4);
}

TEST(ComponentCounts, NullPathIsNone) {
    useSimulatedServer(oneNode({}));
    Bytes list(SPLibrary::kDotCommandListSize, 0);
    EXPECT_EQ(library().getComponentdotCmdList(nullptr, 5, list.data(), list.data(), list.data()), -1);
}

}  // namespace
