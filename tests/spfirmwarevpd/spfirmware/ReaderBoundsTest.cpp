/*
 * Replaces the plugin's layout table with awkward ones and checks what a query then sends and
 * reads. The first group puts field lengths against the end of the answer buffer and compares the
 * resulting properties. The others cover heads that cannot be sent, an empty table, no nodes, and
 * more nodes than a byte can number. The table has to be changed after the host exists and before
 * the query, which is when the layouts take effect.
 */
#include <gtest/gtest.h>

#include "SpFirmwareFixtures.h"

namespace spfw::test {
namespace {

// Head entry: a count of 5, the path 4.3.5.6.1, then the class. The path must match the one the
// simulated node answers in the bounds test.
const std::string kMainHead = "d|5|4|3|5|6|1|VeltroSG_SPROMFirmwareVPDMain|";

// Writes two digits per byte, high half first, so 0x7F becomes "7F" and 7 becomes "07". The fixed
// width keeps byte positions intact in the profile.
std::string hexOf(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    for (std::uint8_t b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// A full answer buffer: zeros with `tail` written at its very end.
std::vector<std::uint8_t> answerEndingWith(const std::string& tail) {
    // The tail must not be longer than kAnswerSize, because the copy starts that many bytes before
    // the end.
    std::vector<std::uint8_t> bytes(spfirmwarevpd::kAnswerSize, 0);
    std::copy(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size()));
    return bytes;
}

struct BoundsCase {
    const char* title;
    std::vector<std::string> layout;  // after the main firmware head
    std::vector<std::uint8_t> answer;
    std::map<std::string, std::string> expected;
};

class LayoutBounds : public ::testing::TestWithParam<BoundsCase> {};

// Field lengths in the table are not trusted: whatever they say, nothing
// outside the answer buffer is read (the sanitizer build checks it).
TEST_P(LayoutBounds, FieldsStayInsideTheAnswer) {
    const BoundsCase& c = GetParam();
    TestHost host(dotProfile(json::array({{{"dot", {{{"path", "4.3.5.6.1"}, {"answer", hexOf(c.answer)}}}}}})));
    // This is a reference to the plugin's own table, so the assignments below change what the
    // query uses.
    auto& strings = host.plugin().layoutStrings;
    strings = {kMainHead};
    strings.insert(strings.end(), c.layout.begin(), c.layout.end());

    const auto main = host.query({"VeltroSG_SPROMFirmwareVPDMain"});
    ASSERT_EQ(main.size(), 1u) << host.logText();
    // Just the listed properties are compared; a case leaves out those that say nothing about
    // bounds.
    for (const auto& [name, text] : c.expected) EXPECT_EQ(main[0].text(name), text) << name;
}

// In the first case 2040 skipped bytes leave 8, so the 20-byte field yields the 8 letters of
// "TAILTEXT" and later fields find nothing. In the negative case the first field ends at offset 4
// and -3 does not move it back: FileName is "EFGH", where a step back to 1 would give "BCDE".
// Checksum with -1 consumes nothing, so Version reads the 7 at offset 8. The huge lengths would
// overflow an int if simply added to an offset.
INSTANTIATE_TEST_SUITE_P(
    Lengths, LayoutBounds,
    ::testing::Values(BoundsCase{"fields_running_past_the_buffer",
                                 {"r|2040|Reserved|", "a|20|BuildNumber|", "b|1|Checksum|", "a|5|FileName|"},
                                 answerEndingWith("TAILTEXT"),
                                 {{"BuildNumber", "TAILTEXT"}, {"Checksum", "0"}, {"FileName", ""}}},
                      BoundsCase{"last_byte_of_the_buffer",
                                 {"r|2047|Reserved|", "b|1|Checksum|", "b|1|Version|"},
                                 answerEndingWith("\x7F"),
                                 {{"Checksum", "127"}, {"Version", "0"}}},
                      // Choice: a negative length covers no bytes; a b field without a
                      // byte reads 0.
                      BoundsCase{
                          "negative_length_does_not_move_back",
                          {"a|4|BuildNumber|", "r|-3|Reserved|", "a|4|FileName|", "b|-1|Checksum|", "b|1|Version|"},
                          {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 7},
                          {{"BuildNumber", "ABCD"}, {"FileName", "EFGH"}, {"Checksum", "0"}, {"Version", "7"}}},
                      BoundsCase{"huge_length",
                                 {"a|2147483647|BuildNumber|", "b|2147483647|Checksum|", "b|1|Version|"},
                                 {'A', 'B', 'C'},
                                 {{"BuildNumber", "ABC"}, {"Checksum", "0"}, {"Version", "0"}}}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(LayoutBounds, HeadWithoutPathOrClassIsNeverSent) {
    TestHost host(dotProfile(json::array({firmwareNode("1")})));
    // The first head has a class but a count of 0, so no path; the second has path 4 but no class
    // token. The third is complete, which shows that unusable heads are skipped without ending the
    // run.
    host.plugin().layoutStrings = {"d|0|VeltroSG_SPROMFirmwareVPDMain|", "a|7|BuildNumber|", "d|1|4|",
                                   "d|5|4|3|5|6|2|VeltroSG_SPROMFirmwareVPDBootROM|", "a|7|BuildNumber|"};
    const auto all = host.query({"VeltroSG_SPROMFirmwareVPDMain", "VeltroSG_SPROMFirmwareVPDBootROM"});

    const auto sends = sentPaths();
    ASSERT_FALSE(sends.empty());
    // The first request already belongs to the complete head, so nothing was sent for the two
    // before it.
    EXPECT_EQ(sends[0], "4.3.5.6.2");
    for (const std::string& path : sends) EXPECT_FALSE(path.empty());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].className, "VeltroSG_SPROMFirmwareVPDBootROM");
    EXPECT_EQ(all[0].text("BuildNumber"), "SPB1");
}

TEST(LayoutBounds, EmptyTableIsReportedForEveryNode) {
    TestHost host(dotProfile(json::array({firmwareNode("1"), firmwareNode("2")})));
    host.plugin().layoutStrings.clear();
    EXPECT_TRUE(host.query(kSpClasses).empty());
    // Two nodes give two messages, so the failure is reported per node and not once per query.
    EXPECT_EQ(host.countLogged("Failed to get sp commands!"), 2u);
    EXPECT_TRUE(host.logged(0, "Failed to get sp commands!"));
    // rfind with position 0 can match just at the start, making this a prefix test. Requests with
    // other paths are still allowed.
    for (const std::string& path : sentPaths()) EXPECT_NE(path.rfind("4.3.5.6", 0), 0u) << path;
}

TEST(LayoutBounds, NoNodeReadsNothing) {
    TestHost host(dotProfile(json::array()));
    host.query(kSpClasses);
    EXPECT_TRUE(host.plugin().spFirmwareRecords.empty());
    for (const std::string& path : sentPaths()) EXPECT_NE(path.rfind("4.3.5.6", 0), 0u) << path;
    // With no node the table is never consulted, so neither the reading message nor the
    // empty-table error may appear.
    EXPECT_EQ(host.countLogged(" starting to read data types of dotcommand "), 0u);
    EXPECT_EQ(host.countLogged("Failed to get sp commands!"), 0u);
}

// SourceNode holds one byte: a library that reports more nodes than that is
// asked about the first 255 only.
TEST(LayoutBounds, NodesBeyondAByteAreNotAsked) {
    TestHost host(dotProfile(json(std::vector<json>(256, json::object()))));
    host.query({"VeltroSG_SPROMFirmwareVPDMain"});
    // Starting at -1 keeps "nothing sent" apart from "node 0 asked". Nodes count from 0, so 255
    // nodes end at 254 although the profile holds 256.
    int highest = -1;
    for (const auto& entry : torvin::spdriver::trace())
        if (entry.call == "sendDotCommand" && entry.path == std::vector<std::uint8_t>{4, 3, 5, 6, 1})
            highest = std::max(highest, entry.node);
    EXPECT_EQ(highest, 254);
}

}  // namespace
}  // namespace spfw::test
