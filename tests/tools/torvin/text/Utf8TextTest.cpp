// validUtf8 makes every output show the text the JSON document shows: its
// replacement must be the JSON library's, byte for byte.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "EveryShortText.h"
#include "text/Utf8Text.h"

namespace spfw::test {
namespace {

std::string asTheJsonDocumentHasIt(const std::string& bytes) {
    const std::string quoted = nlohmann::json(bytes).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return nlohmann::json::parse(quoted).get<std::string>();
}

TEST(ValidUtf8, ReplacesAsTheJsonDocumentDoes) {
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"ASCII with controls", std::string("a\0\x1F\x7F\"\\", 6), std::string("a\0\x1F\x7F\"\\", 6)},
        {"well-formed, up to four bytes", "\xC2\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         "\xC2\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"a byte that begins nothing",
         "a\x80"
         "b\xFF",
         "a" + replacement + "b" + replacement},
        {"an overlong lead", "\xC0\xAF", replacement + replacement},
        {"a sequence broken by a start",
         "\xE2\x82"
         "A",
         replacement + "A"},
        {"a sequence broken by another sequence", "\xE2\xC2\xA9", replacement + "\xC2\xA9"},
        {"a surrogate", "\xED\xA0\x80", replacement + replacement + replacement},
        {"above U+10FFFF", "\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},
        {"cut at the end", "ok\xF0\x9F\x98", "ok" + replacement},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(torvin::cli::validUtf8(c.bytes), c.text) << c.what;
        EXPECT_EQ(asTheJsonDocumentHasIt(c.bytes), c.text) << c.what;
    }
}

// Every text of up to four bytes drawn from the bytes where the rules of a
// sequence change: lead ranges, second-byte limits, continuation limits.
TEST(ValidUtf8, AgreesWithTheJsonDocumentOnEveryShortText) {
    const std::string edges = "\x41\x7F\x80\x8F\x90\x9F\xA0\xBF\xC0\xC1\xC2\xDF\xE0\xE1\xED\xEF\xF0\xF3\xF4\xF5\xFF";
    forEveryShortText(edges, 4, [](const std::string& bytes) {
        ASSERT_EQ(torvin::cli::validUtf8(bytes), asTheJsonDocumentHasIt(bytes)) << testing::PrintToString(bytes);
    });
}

}  // namespace
}  // namespace spfw::test
