#include <gtest/gtest.h>

#include "profile/Profile.h"

namespace spfw::test {

using torvin::profile::ProfileError;

namespace {

// Text that parses gives "no error", which matches none of the expected messages.
std::string errorOf(const std::string& text) {
    try {
        torvin::profile::parseProfile(text, "x.json", ".");
    } catch (const ProfileError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(ProfileNumbers, NumbersNoIntegerCanHoldAreFaultsOfTheProfile) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Messages are compared by their start only. -9.3e18 lies just under the least 64-bit integer,
    // about -9.22e18.
    const Case cases[] = {
        // Beyond a double: the JSON reader refuses the number itself.
        {R"({"format": 1e999})", "x.json: not valid JSON: "},
        {R"({"format": -1e999})", "x.json: not valid JSON: "},
        // A double, but beyond any 64-bit integer.
        {R"({"format": 1e300})", "x.json: /format: expected an integer, found a number"},
        {R"({"format": 1, "sp": {"bmcNodes": -9.3e18}})", "x.json: /sp/bmcNodes: expected an integer"},
        {R"({"format": 1.5})", "x.json: /format: expected an integer, found a number"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(errorOf(c.text).starts_with(c.expected)) << c.text << "\n" << errorOf(c.text);
    }
}

// 2e1 is a double to the JSON reader; having no fraction it passes as 20, unlike 1.5 above.
TEST(ProfileNumbers, AWholeNumberWrittenAsADoubleIsAnInteger) {
    EXPECT_EQ(torvin::profile::parseProfile(R"({"format": 1.0, "sp": {"bmcNodes": 2e1}})", "x.json", ".").sp.bmcNodes,
              20);
}

}  // namespace spfw::test

namespace spfw::test {

// A capture records what it could not read; old profiles have no such list.
TEST(ProfileProblems, AreReadInOrderAndEachMustBeASourceAndAReason) {
    const auto profile = torvin::profile::parseProfile(
        R"({"format": 1, "problems": [{"source": "IPMI device /dev/ipmi0", "reason": "cannot open: busy"},
                                      {"reason": "no answer", "source": "VeltroSG_Vexa"}]})",
        "x.json", ".");
    ASSERT_EQ(profile.problems.size(), 2u);
    EXPECT_EQ(profile.problems[0].source, "IPMI device /dev/ipmi0");
    EXPECT_EQ(profile.problems[0].reason, "cannot open: busy");
    EXPECT_EQ(profile.problems[1].source, "VeltroSG_Vexa");
    EXPECT_TRUE(torvin::profile::parseProfile(R"({"format": 1})", "x.json", ".").problems.empty());

    struct Case {
        const char* problems;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"source": "a", "reason": "b"})", "x.json: /problems: expected an array"},
        {R"([{"source": "a"}])", "x.json: /problems/0: missing required key \"reason\""},
        {R"([{"source": "a", "reason": 4}])", "x.json: /problems/0/reason: expected text"},
        {R"([{"source": "a", "reason": "b", "when": "now"}])", "x.json: /problems/0/when: unknown key \"when\""},
    };
    for (const Case& c : cases) {
        const std::string error = errorOf(std::string(R"({"format": 1, "problems": )") + c.problems + "}");
        EXPECT_TRUE(error.starts_with(c.expected)) << c.problems << "\n" << error;
    }
}

}  // namespace spfw::test
