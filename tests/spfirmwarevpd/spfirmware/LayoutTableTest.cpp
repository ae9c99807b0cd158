/*
 * Checks how the text entries of a layout table become command layouts, each with a path, a class
 * name and a list of fields. The first test parses the table a plugin starts with and compares it
 * with a fixed summary. The parameterised cases feed small handwritten tables to the same parser
 * and compare the result as plain text, so one string covers path, class and field order. The last
 * test bounds the memory a huge path count can claim.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "TestHost.h"

namespace spfw::test {
namespace {

using spfirmwarevpd::DotCommandLayout;
using spfirmwarevpd::SPFirmwareVpd;

// Sums the field lengths of one layout, which gives the number of answer bytes its fields cover.
int answerLength(const DotCommandLayout& layout) {
    return std::accumulate(layout.fields.begin(), layout.fields.end(), 0,
                           [](int sum, const auto& field) { return sum + field.length; });
}

TEST(LayoutTable, BuiltInTableGivesTheFourAnswersInOrder) {
    TestHost host(R"({"format": 1})");
    const std::vector<DotCommandLayout> layouts = SPFirmwareVpd::parseLayouts(host.plugin().layoutStrings);

    struct Expected {
        std::vector<std::uint8_t> path;
        std::string className;
        std::size_t fields;
        int bytes;
    };
    const std::vector<Expected> expected = {
        {{4, 3, 5, 6, 1}, "VeltroSG_SPROMFirmwareVPDMain", 7, 40},
        {{4, 3, 5, 6, 2}, "VeltroSG_SPROMFirmwareVPDBootROM", 7, 40},
        {{4, 3, 5, 7}, "VeltroSG_HardwareRevisionLevel", 1, 1},
        {{4, 3, 5, 1, 1}, "VeltroSG_DiagnosticVPD", 12, 69},
    };
    // The raw entry count ties the table to the summary above: 4 heads plus 7 + 7 + 1 + 12 fields
    // make 31 entries.
    EXPECT_EQ(host.plugin().layoutStrings.size(), 31u);
    // The loop indexes both vectors with the same i, so a size mismatch has to stop the test here.
    ASSERT_EQ(layouts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].className);
        EXPECT_EQ(layouts[i].path, expected[i].path);
        EXPECT_EQ(layouts[i].className, expected[i].className);
        EXPECT_EQ(layouts[i].fields.size(), expected[i].fields);
        EXPECT_EQ(answerLength(layouts[i]), expected[i].bytes);
    }
    // The diagnostics Version byte closes the 69-byte record.
    EXPECT_EQ(layouts[3].fields.back().kind, 'b');
    EXPECT_EQ(layouts[3].fields.back().name, "Version");
}

// One layout as text: path, class, then kind/length/name per field.
std::string describe(const DotCommandLayout& layout) {
    std::string text;
    // to_string widens the byte to int, so element 9 prints as "9." and not as a control
    // character. An empty path adds nothing, which leaves the text starting with the space before
    // the class.
    for (std::uint8_t element : layout.path) text += std::to_string(element) + ".";
    text += " " + layout.className + " :";
    for (const auto& field : layout.fields)
        text += std::string(" ") + field.kind + "/" + std::to_string(field.length) + "/" + field.name;
    return text;
}

struct ParseCase {
    const char* title;
    std::vector<std::string> entries;
    std::vector<std::string> layouts;
};

class ParseLayouts : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseLayouts, ReadsEntriesAsHeadsAndFields) {
    std::vector<std::string> got;
    for (const auto& layout : SPFirmwareVpd::parseLayouts(GetParam().entries)) got.push_back(describe(layout));
    EXPECT_EQ(got, GetParam().layouts);
}

// Worked values: 300 keeps 300 - 256 = 44, -1 becomes 255 and 256 becomes 0. A number beyond int
// stops at 2147483647, whose low byte is 255, so as a path element it reads 255 while as a field
// length it stays whole.
INSTANTIATE_TEST_SUITE_P(
    Entries, ParseLayouts,
    ::testing::Values(
        ParseCase{"name_without_closing_bar_is_empty_but_counts",
                  {"d|1|9|C|", "a|7|BuildNumber", "a|2|Next|"},
                  {"9. C : a/7/ a/2/Next"}},
        ParseCase{"head_as_last_entry_has_no_fields", {"d|1|9|C|", "b|1|X|", "d|1|8|D|"}, {"9. C : b/1/X", "8. D :"}},
        ParseCase{"path_element_keeps_its_low_eight_bits", {"d|3|300|-1|256|C|"}, {"44.255.0. C :"}},
        ParseCase{"path_element_without_token_stays_zero", {"d|3|4|3|"}, {"4.3.0.  :"}},
        ParseCase{"first_entry_is_a_head_whatever_it_says", {"a|1|4|C|", "r|2|R|"}, {"4. C : r/2/R"}},
        ParseCase{"other_first_token_starts_next_head", {"d|1|1|A|", "x|1|2|B|", "b|1|V|"}, {"1. A :", "2. B : b/1/V"}},
        ParseCase{"numbers_read_like_atoi", {"d| 2|+4|3x|C|", "a| 12abc|F|"}, {"4.3. C : a/12/F"}},
        ParseCase{"number_beyond_int_is_held_at_the_limit",
                  {"d|1|99999999999|C|", "a|99999999999|F|"},
                  {"255. C : a/2147483647/F"}},
        // Choice: a missing length reads as 0 and a missing name as empty,
        // the same way a missing head token reads.
        ParseCase{"field_without_length_or_name_is_empty", {"d|1|4|C|", "a|", "b|1|V|"}, {"4. C : a/0/ b/1/V"}},
        // An entry with no token at all has no field kind, so it is a head.
        ParseCase{"entry_without_bar_is_an_empty_head", {"d|1|4|C|", "a", "b|1|V|"}, {"4. C :", "  : b/1/V"}},
        ParseCase{"negative_count_gives_no_path", {"d|-4|C|"}, {" C :"}}, ParseCase{"no_entries_no_layouts", {}, {}}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(LayoutTable, HugeCountIsCappedAtAByteOfPathElements) {
    // The count claims two billion elements but one token follows. The path must stop at 255
    // elements, with the 4 that was given still in front.
    const auto layouts = SPFirmwareVpd::parseLayouts({"d|2000000000|4|"});
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_EQ(layouts[0].path.size(), 255u);
    EXPECT_EQ(layouts[0].path[0], 4);
}

}  // namespace
}  // namespace spfw::test
