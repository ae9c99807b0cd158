// The host's text helpers on version strings of real machines, and the string
// set reader on windows that end in the wrong place.
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "torvin/TOSSpecific.h"

namespace spfw::test {

namespace {

using NVeltroTorvin20::TOSSpecific;

nlohmann::json versionStrings() {
    std::ifstream in(std::string(SPFW_SMBIOS_TEST_DATA) + "/version-strings.json");
    if (!in) throw std::runtime_error("version-strings.json not found");
    return nlohmann::json::parse(in);
}

TEST(VersionText, RealStringsCleanAndSplit) {
    for (const auto& sample : versionStrings()) {
        SCOPED_TRACE(sample.at("source").get<std::string>());
        std::string text = sample.at("raw");
        TOSSpecific::removeNonAlpaNumeric(text);
        EXPECT_EQ(text, sample.at("clean").get<std::string>());
        std::string build = text;
        TOSSpecific::breakApartVersion(text, build);
        EXPECT_EQ(text, sample.at("version").get<std::string>());
        EXPECT_EQ(build, sample.at("build").get<std::string>());
    }
}

TEST(VersionText, CleaningEdgeCases) {
    struct Case {
        std::string raw, clean;
    } const cases[] = {
        {"", ""},
        {"-[]-", ""},
        {"\x01\x7f\xff", ""},
        {"A\tB", "AB"},                    // control bytes go, even inside
        {"x -[BUILD1-2.0", "BUILD1-2.0"},  // cut before its "]"
        {"(beta)", "beta"},                // no "(" left for the ")"
        {"1.0 (rc1))", "1.0 (rc1)"},       // one "(" keeps one ")"
    };
    for (const Case& c : cases) {
        std::string text = c.raw;
        TOSSpecific::removeNonAlpaNumeric(text);
        EXPECT_EQ(text, c.clean) << '"' << c.raw << '"';
    }
}

TEST(VersionText, SplitNeedsADigitAfterTheLastDash) {
    struct Case {
        std::string text, version, build;
    } const cases[] = {
        {"A-B-1.2", "1.2", "A-B"}, {"A-1.2-B", "A-1.2-B", ""}, {"A-", "A-", ""}, {"-1", "1", ""}, {"", "", ""},
    };
    for (const Case& c : cases) {
        std::string version = c.text;
        std::string build = "stale";
        TOSSpecific::breakApartVersion(version, build);
        EXPECT_EQ(version, c.version) << c.text;
        EXPECT_EQ(build, c.build) << c.text;
    }
}

// The set "One", "Two", then its closing NUL and a stray "X", in windows of
// several sizes.
TEST(StringSet, ReadsOnlyCompleteStringsInsideTheWindow) {
    const unsigned char set[] = {'O', 'n', 'e', 0, 'T', 'w', 'o', 0, 0, 'X', 0};
    struct Case {
        const char* what;
        int size, index, outSize;
        bool found;
        std::string text;  // what `out` holds afterwards ("?" = untouched)
    } const cases[] = {
        {"first string", 11, 1, 16, true, "One"},
        {"second string", 11, 2, 16, true, "Two"},
        {"number 0", 11, 0, 16, false, "?"},
        {"\"X\" lies past the set's end", 11, 3, 16, false, "?"},
        {"window ends before the NUL", 7, 2, 16, false, "?"},
        {"window ends right after the NUL", 8, 2, 16, true, "Two"},
        {"window of 0 bytes", 0, 1, 16, false, "?"},
        {"cut to the output", 11, 2, 3, true, "Tw"},
        {"output of one byte", 11, 1, 1, true, ""},
        {"no output", 11, 1, 0, false, "?"},
    };
    for (const Case& c : cases) {
        char out[16] = {'?', 0};
        const bool found = TOSSpecific::getBIDString(set, out, c.size, c.index, c.outSize);
        EXPECT_EQ(found, c.found) << c.what;
        EXPECT_EQ(std::string(out), c.text) << c.what;
    }
}

}  // namespace

}  // namespace spfw::test
