// Walking a table through smBiosLoad/GetFirst/GetNext/Close, on tables given
// structure by structure.
#include <array>
#include <cstring>

#include <gtest/gtest.h>

#include "SmbiosFixtures.h"
#include "TableWalkDriver.h"
#include "smbios/smbios.h"
#include "torvincore/Log.h"

namespace spfw::test {
namespace {

namespace sm = torvin::smbios;
constexpr unsigned kInvalidArgument = NVeltroTorvin20::eTorvinInvalidArgument;

// Reduces a status to its number, which gtest can compare with the plain codes used in these tests
// and print.
unsigned codeOf(const NVeltroTorvin20::TTorvinStatusCode& status) { return status.GetNumericCode(); }

class SmbiosWalkTest : public ::testing::Test {
protected:
    // Several tests count messages, so each starts from an empty log.
    void SetUp() override { torvin::core::clearLog(); }
};

// One table and the reads expected from walking it for one type. A table entry is either the bytes
// of a structure or a ReadCode that forces a result. Each read is a code and a handle: {0, 2} is
// structure 2 read well, {5, 0} the end of the walk.
struct WalkCase {
    const char* name;
    std::vector<sm::StructureEntry> table;
    int type;
    std::vector<Read> reads;
};

// Without this gtest would print the whole parameter, table bytes included, in its messages.
void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.name; }

// Adds the parameter in a class of its own, so that the TEST_F tests can use the plain fixture
// without one.
class SmbiosWalkCases : public SmbiosWalkTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(SmbiosWalkCases, GivesTheStructuresOfTheTypeInTableOrderThenTheCode) {
    const OpenTable table(sm::Structures{GetParam().table});
    ASSERT_EQ(table.loadCode(), 0u);
    ASSERT_NE(table.handle(), nullptr);
    EXPECT_EQ(table.walk(GetParam().type), GetParam().reads);
    // This holds for the cases with code 3 or 8 too: a result forced by the table is not logged as
    // a fault.
    EXPECT_TRUE(coreMessages(1).empty());
}

// In the first case the BIOS structures 0 and 3 are passed over, leaving handles 1 and 2 and then
// the end. In failing_read_in_a_walk the expected reads stop at code 3 although structure 2
// follows, because the helper's walk stops at the first code that is not 0; the API itself can go
// on, as the next test shows.
INSTANTIATE_TEST_SUITE_P(
    Tables, SmbiosWalkCases,
    ::testing::Values(
        WalkCase{"type_11_among_others",
                 {biosStructure(0), oemStructure(1, {"A"}), oemStructure(2, {"B", "C"}), biosStructure(3)},
                 11,
                 {{0, 1}, {0, 2}, {5, 0}}},
        WalkCase{"type_0", {biosStructure(0), oemStructure(1, {"A"}), biosStructure(3)}, 0, {{0, 0}, {0, 3}, {5, 0}}},
        WalkCase{"no_structure_of_the_type", {biosStructure(0)}, 11, {{5, 0}}},
        WalkCase{"empty_table", {}, 0, {{5, 0}}},
        // A forced read stands for a structure of every type; its buffer is zeroed.
        WalkCase{"failing_read_in_a_walk",
                 {oemStructure(1, {"A"}), sm::ReadCode{3}, oemStructure(2, {"B"})},
                 11,
                 {{0, 1}, {3, 0}}},
        WalkCase{"failing_read_met_by_another_type", {oemStructure(1, {"A"}), sm::ReadCode{3}}, 0, {{3, 0}}},
        WalkCase{"forced_end", {sm::ReadCode{5}, oemStructure(1, {"A"})}, 11, {{5, 0}}},
        WalkCase{"forced_other_code", {sm::ReadCode{8}}, 11, {{8, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmbiosWalkTest, WalkGoesOnAfterAFailingRead) {
    const OpenTable table(sm::Structures{{oemStructure(1, {"A"}), sm::ReadCode{3}, oemStructure(2, {"B"})}});
    std::array<unsigned char, 64> buffer{};
    int length = buffer.size();
    ASSERT_EQ(codeOf(NVeltroTorvin20::smBiosGetFirst(table.handle(), 11, buffer.data(), &length)), 0u);
    // Overwrites what the first read left, so that the zeros expected below can only come from the
    // failing read. The comparison covers all 64 bytes of the capacity.
    buffer.fill(0xEE);
    EXPECT_EQ(codeOf(NVeltroTorvin20::smBiosGetNext(table.handle(), buffer.data(), &length)), 3u);
    EXPECT_EQ(buffer, (std::array<unsigned char, 64>{})) << "a failing read leaves the buffer zeroed";
    EXPECT_EQ(codeOf(NVeltroTorvin20::smBiosGetNext(table.handle(), buffer.data(), &length)), 0u);
    // Byte 2 is the low byte of the handle, after the type and the formatted length.
    EXPECT_EQ(buffer[2], 2);
}

// The length variable is the capacity and must come back unchanged. The first structure takes 8
// bytes and the second 5 + 301 + 201 + 1 = 508; if the first read stored its 8 there, the second
// would no longer fit.
TEST_F(SmbiosWalkTest, ShorterEarlierStructureDoesNotFailALaterRead) {
    const Bytes shortOne = oemStructure(1, {"A"});
    const Bytes longOne = oemStructure(2, {std::string(300, 'x'), std::string(200, 'y')});
    const OpenTable table(sm::Structures{{shortOne, longOne}});
    std::vector<unsigned char> buffer(4096);
    int length = 4096;
    ASSERT_EQ(codeOf(NVeltroTorvin20::smBiosGetFirst(table.handle(), 11, buffer.data(), &length)), 0u);
    EXPECT_EQ(length, 4096);
    ASSERT_EQ(codeOf(NVeltroTorvin20::smBiosGetNext(table.handle(), buffer.data(), &length)), 0u);
    EXPECT_EQ(length, 4096);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + longOne.size()), longOne);
}

// A read after a longer structure delivers the shorter one whole, its closing
// NULs included, so a reader stops there whatever the buffer held before.
TEST_F(SmbiosWalkTest, ShorterLaterStructureEndsWithItsOwnNuls) {
    const Bytes longOne = oemStructure(1, {std::string(300, 'x'), std::string(200, 'y')});
    const Bytes shortOne = oemStructure(2, {"A"});
    const OpenTable table(sm::Structures{{longOne, shortOne}});
    std::vector<unsigned char> buffer(4096);
    int length = 4096;
    ASSERT_EQ(codeOf(NVeltroTorvin20::smBiosGetFirst(table.handle(), 11, buffer.data(), &length)), 0u);
    ASSERT_EQ(codeOf(NVeltroTorvin20::smBiosGetNext(table.handle(), buffer.data(), &length)), 0u);
    ASSERT_GE(shortOne.size(), 2u);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + shortOne.size()), shortOne);
    EXPECT_EQ(buffer[shortOne.size() - 2], 0);
    EXPECT_EQ(buffer[shortOne.size() - 1], 0);
}

// The structure is copied whole into a buffer of exactly its size; one byte
// less fails that read alone, writes nothing past the capacity, and the walk
// goes on to the next structure.
TEST_F(SmbiosWalkTest, NeverWritesPastTheCapacity) {
    const Bytes big = oemStructure(1, {"twenty-one characters"});
    const Bytes small = oemStructure(2, {"A"});
    const OpenTable table(sm::Structures{{big, small, big}});
    // 5 formatted bytes, 21 characters and two NULs make 28, so the two passes run with capacities
    // of 28 and 27.
    const int fits = static_cast<int>(big.size());
    constexpr unsigned char kCanary = 0xA5;

    for (const int capacity : {fits, fits - 1}) {
        SCOPED_TRACE(capacity);
        // The 16 extra bytes stand behind even the larger capacity, so an overrun lands in memory
        // the test owns and can inspect.
        std::vector<unsigned char> buffer(static_cast<std::size_t>(fits) + 16, kCanary);
        int length = capacity;
        const unsigned first = codeOf(NVeltroTorvin20::smBiosGetFirst(table.handle(), 11, buffer.data(), &length));
        EXPECT_EQ(first, capacity == fits ? 0u : 3u);
        // Starting at the capacity also covers byte 27 in the second pass, the one byte of the
        // structure that did not fit.
        for (std::size_t i = static_cast<std::size_t>(capacity); i < buffer.size(); ++i) {
            ASSERT_EQ(buffer[i], kCanary) << "byte " << i << " past the capacity was written";
        }
        EXPECT_EQ(codeOf(NVeltroTorvin20::smBiosGetNext(table.handle(), buffer.data(), &length)), 0u);
        EXPECT_EQ(buffer[2], 2);
        // Checked after the failed read as well: the caller's capacity survives it.
        EXPECT_EQ(length, capacity);
    }
    EXPECT_EQ(coreMessages(1).size(), 1u) << "the read that did not fit is logged";
}

TEST_F(SmbiosWalkTest, GetFirstStartsTheWalkAgain) {
    const OpenTable table(sm::Structures{{oemStructure(1, {"A"}), oemStructure(2, {"B"})}});
    EXPECT_EQ(table.walk(11), (std::vector<Read>{{0, 1}, {0, 2}, {5, 0}}));
    // The limit of one read shows structure 1 again, although the walk before it had reached the
    // end.
    EXPECT_EQ(table.walk(11, 4096, 1), (std::vector<Read>{{0, 1}}));
}

// A broken entry ends the walk with a failed read, logged once per walk;
// what came before it is still read.
TEST_F(SmbiosWalkTest, BrokenEntryEndsTheWalk) {
    // Four ways to be broken: a formatted length smaller than the 4-byte header, a byte left over
    // after the closing NUL, a string set without its closing NUL, and, in the loop's list, an
    // entry with no bytes at all.
    const Bytes lengthBelow4 = {11, 3, 9, 0, 0, 0};
    const Bytes trailingByte = concat({oemStructure(9, {"A"}), {0x41}});
    const Bytes unclosed = {11, 5, 9, 0, 1, 'A', 0};
    for (const Bytes& broken : {lengthBelow4, trailingByte, unclosed, Bytes{}}) {
        torvin::core::clearLog();
        const OpenTable table(sm::Structures{{oemStructure(1, {"A"}), broken, oemStructure(2, {"B"})}});
        EXPECT_EQ(table.walk(11), (std::vector<Read>{{0, 1}, {3, 0}}));
        std::array<unsigned char, 8> buffer{};
        int length = buffer.size();
        // After the failed read the walk is over, so going on gives the end code and not the
        // failure again. The message count is taken after this call, which shows that it logs
        // nothing more.
        EXPECT_EQ(codeOf(NVeltroTorvin20::smBiosGetNext(table.handle(), buffer.data(), &length)), 5u);
        ASSERT_EQ(coreMessages(1).size(), 1u);
        EXPECT_NE(coreMessages(1)[0].find("structure 2 of the list is broken"), std::string::npos)
            << coreMessages(1)[0];
    }
}

TEST_F(SmbiosWalkTest, LoadAnswersOfTheConfiguredSource) {
    struct Case {
        sm::Source source;
        unsigned code;
    };
    // The first two load with code 0 and still give no handle, so a caller has to check the handle
    // as well as the code.
    for (const auto& c : {Case{sm::NoTable{}, 0}, Case{sm::NullHandle{}, 0}, Case{sm::LoadFailure{8}, 8},
                          Case{sm::LoadFailure{3}, 3}}) {
        const OpenTable table(c.source);
        EXPECT_EQ(table.loadCode(), c.code);
        EXPECT_EQ(table.handle(), nullptr);
    }
    EXPECT_TRUE(torvin::core::logEntries().empty()) << "what the configuration asks for is not a fault";
}

TEST_F(SmbiosWalkTest, OpenHandleKeepsItsTableWhenTheSourceChanges) {
    const OpenTable table(sm::Structures{{oemStructure(1, {"A"})}});
    // The source is replaced after the load. The walk still finds structure 1, so an open handle
    // does not look its table up again.
    sm::setSource(sm::NoTable{});
    EXPECT_EQ(table.walk(11), (std::vector<Read>{{0, 1}, {5, 0}}));
}

TEST_F(SmbiosWalkTest, RejectsBadArguments) {
    const OpenTable table(sm::Structures{{oemStructure(1, {"A"})}});
    std::array<unsigned char, 16> buffer{};
    int length = buffer.size();
    int negative = -1;
    using NVeltroTorvin20::smBiosGetFirst;
    using NVeltroTorvin20::smBiosGetNext;
    // This has to come before the other calls: it needs a handle on which no walk has been
    // started.
    EXPECT_EQ(codeOf(smBiosGetNext(table.handle(), buffer.data(), &length)), kInvalidArgument) << "before GetFirst";
    EXPECT_EQ(codeOf(smBiosGetFirst(nullptr, 11, buffer.data(), &length)), kInvalidArgument);
    EXPECT_EQ(codeOf(smBiosGetFirst(table.handle(), 11, nullptr, &length)), kInvalidArgument);
    EXPECT_EQ(codeOf(smBiosGetFirst(table.handle(), 11, buffer.data(), nullptr)), kInvalidArgument);
    EXPECT_EQ(codeOf(smBiosGetFirst(table.handle(), 11, buffer.data(), &negative)), kInvalidArgument);
    // A structure's type is a single byte, so 256 and -1 lie just outside the range 0 to 255.
    EXPECT_EQ(codeOf(smBiosGetFirst(table.handle(), 256, buffer.data(), &length)), kInvalidArgument);
    EXPECT_EQ(codeOf(smBiosGetFirst(table.handle(), -1, buffer.data(), &length)), kInvalidArgument);
    // The second argument is what is refused here; a null first argument is accepted in the next
    // test.
    EXPECT_EQ(codeOf(NVeltroTorvin20::smBiosLoad(nullptr, nullptr)), kInvalidArgument);
    EXPECT_EQ(codeOf(NVeltroTorvin20::smBiosClose(nullptr)), kInvalidArgument);
}

TEST_F(SmbiosWalkTest, CloseReleasesAndNullsTheHandle) {
    // smBiosLoad is given no table and takes it from the source set last.
    sm::setSource(sm::Structures{{oemStructure(1, {"A"})}});
    void* handle = nullptr;
    ASSERT_EQ(codeOf(NVeltroTorvin20::smBiosLoad(nullptr, &handle)), 0u);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(codeOf(NVeltroTorvin20::smBiosClose(&handle)), 0u);
    EXPECT_EQ(handle, nullptr);
    // A pointer to a null handle is accepted, unlike the null pointer refused in the test above,
    // so closing twice through the same variable succeeds.
    EXPECT_EQ(codeOf(NVeltroTorvin20::smBiosClose(&handle)), 0u) << "closing a null handle is harmless";
}

TEST_F(SmbiosWalkTest, ReadAllStructuresLeavesFailingReadsOut) {
    std::string problem = "stale";
    // The forced failure in the middle is skipped without counting as a problem, so structure 2
    // moves up to index 1 and the stale text is cleared.
    const auto all =
        sm::readAllStructures(sm::Structures{{oemStructure(1, {"A"}), sm::ReadCode{3}, biosStructure(2)}}, problem);
    EXPECT_EQ(handlesOf(all), (std::vector<std::uint16_t>{1, 2}));
    EXPECT_EQ(all[1].bytes, biosStructure(2));
    EXPECT_EQ(problem, "");
}

TEST_F(SmbiosWalkTest, ReadAllStructuresSaysWhyThereIsNoTable) {
    struct Case {
        sm::Source source;
        const char* problem;
    };
    for (const auto& c : {Case{sm::NoTable{}, "the source holds no SMBIOS table"},
                          Case{sm::NullHandle{}, "the source holds no SMBIOS table"},
                          Case{sm::LoadFailure{7}, "loading is set to fail with code 7"},
                          Case{sm::Structures{{oemStructure(1, {"A"}), Bytes{11, 2, 0, 0, 0, 0}}},
                               "structure 2 of the list is broken: its formatted length 2 is below 4"}}) {
        std::string problem;
        const auto all = sm::readAllStructures(c.source, problem);
        EXPECT_EQ(problem, c.problem);
        // The broken list may still return the one structure before the fault, so a problem does
        // not imply an empty result.
        EXPECT_LE(all.size(), 1u);
    }
}

}  // namespace
}  // namespace spfw::test
