// The JSON document is written as text, piece by piece; programs read it and
// people diff it, so it must be byte for byte what nlohmann's dump with an
// indent of two makes of the same document.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "EveryShortText.h"
#include "output/JsonOutput.h"
#include "torvin/TCIMValue.h"

namespace spfw::test {
namespace {

using nlohmann::ordered_json;
using NVeltroTorvin20::TCIMValue;
using torvin::cli::DeliveredInstance;
using torvin::cli::QueryAnswer;
using torvin::cli::QueryError;
using torvin::cli::SourceDescription;
using torvin::cli::SourceProblem;
using torvin::core::LogEntry;

std::string written(const SourceDescription& source, const std::vector<QueryAnswer>& runs,
                    const std::vector<SourceProblem>& problems, const std::vector<LogEntry>& log) {
    std::ostringstream out;
    torvin::cli::writeJson(out, source, runs, problems, log);
    return out.str();
}

std::string dumpOf(const std::string& document) { return ordered_json::parse(document).dump(2) + "\n"; }

// Texts that need escaping, and bytes that are not UTF-8 (SMBIOS and SP texts
// are raw bytes), which become U+FFFD.
const std::string kHostile = std::string("quote \" backslash \\ tab \t line\n nul ", 35) + '\0' + " \x01 \xFF \xC3";

TEST(JsonDocument, IsLaidOutAsTheDumpOfIt) {
    const SourceDescription full{"bmc", "/p/server.json", "10.0.0.1:623", "1.0.0", "host", "2026-12-25T12:00:00Z"};
    const SourceDescription empty{"live", "", "", "1.0.0", "", "2026-12-25T12:00:00Z"};
    const QueryAnswer delivered{{"VeltroSG_SystemBIOSElement", "VeltroSG_Vpd"},
                                {DeliveredInstance{"VeltroSG_SystemBIOSElement",
                                                   {{"Name", TCIMValue("BIOS")},
                                                    {"Size", TCIMValue(static_cast<unsigned char>(200))},
                                                    {"Count", TCIMValue(static_cast<unsigned short>(0))},
                                                    {"Total", TCIMValue(18446744073709551615ULL)},
                                                    {"Primary", TCIMValue(true)},
                                                    {"Speed", TCIMValue(4294967295U)},
                                                    {"Codes", TCIMValue(std::vector<std::uint16_t>{10, 11})},
                                                    {"NoCodes", TCIMValue(std::vector<std::uint16_t>{})},
                                                    {"Unset", TCIMValue()},
                                                    {"Description", TCIMValue(kHostile)}}},
                                 DeliveredInstance{"VeltroSG_Vpd", {}}},
                                std::nullopt};
    const QueryAnswer failedWithStatus{{"VeltroSG_Vpd"}, {}, QueryError{9, "Injected fault: " + kHostile}};
    const QueryAnswer failedWithout{{}, {}, QueryError{std::nullopt, "bad_alloc"}};
    const std::vector<SourceProblem> problems{{"/dev/ipmi0", "cannot be read"}, {kHostile, kHostile}};
    const std::vector<LogEntry> log{{"core", 3, "Entering"}, {"SMBIOS library", 0, kHostile}, {"spdriver", -1, ""}};
    struct Case {
        const char* what;
        SourceDescription source;
        std::vector<QueryAnswer> runs;
        std::vector<SourceProblem> problems;
        std::vector<LogEntry> log;
    };
    const Case cases[] = {
        {"nothing run, every optional source field empty", empty, {}, {}, {}},
        {"one query delivering every kind of value", full, {delivered}, {}, log},
        {"queries that failed, with and without a status", full, {failedWithStatus, failedWithout}, problems, {}},
        {"repeated runs, problems and log", empty, {delivered, failedWithStatus, delivered}, problems, log},
    };
    for (const Case& c : cases) {
        const std::string document = written(c.source, c.runs, c.problems, c.log);
        EXPECT_EQ(document, dumpOf(document)) << c.what;
    }
}

// Every text of up to two bytes drawn from the bytes the escaping and the
// replacement of broken UTF-8 treat apart: each control character, the
// quote, the backslash, DEL, and where the rules of a UTF-8 sequence change.
TEST(JsonDocument, TextsAreEscapedAndReplacedAsTheDumpDoesIt) {
    std::string edges = "\"\\\x41\x7F\x80\x8F\x90\x9F\xA0\xBF\xC0\xC1\xC2\xDF\xE0\xE1\xED\xEF\xF0\xF3\xF4\xF5\xFF";
    for (char c = 0; c <= 0x20; ++c) edges += c;
    forEveryShortText(edges, 2, [](const std::string& bytes) {
        const QueryAnswer run{{}, {DeliveredInstance{"VeltroSG_Vpd", {{"Name", TCIMValue(bytes)}}}}, std::nullopt};
        const std::string document = written(SourceDescription{"live", "", "", "1.0.0", "", "t"}, {run}, {}, {});
        ASSERT_EQ(document, dumpOf(document)) << testing::PrintToString(bytes);
        const std::string asDumped = ordered_json(bytes).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
        ASSERT_EQ(ordered_json::parse(document)["queries"][0]["instances"][0]["properties"][0]["value"],
                  ordered_json::parse(asDumped))
            << testing::PrintToString(bytes);
    });
}

TEST(JsonDocument, EmptyTextsAndMissingStatusAreNull) {
    const std::string document = written(SourceDescription{"live", "", "", "1.0.0", "", "t"},
                                         {QueryAnswer{{}, {}, QueryError{std::nullopt, "failed"}}}, {}, {});
    const ordered_json doc = ordered_json::parse(document);
    EXPECT_TRUE(doc["source"]["path"].is_null());
    EXPECT_TRUE(doc["source"]["host"].is_null());
    EXPECT_TRUE(doc["source"]["hostName"].is_null());
    EXPECT_TRUE(doc["queries"][0]["error"]["status"].is_null());
    EXPECT_EQ(doc["queries"][0]["error"]["text"], "failed");
    EXPECT_EQ(doc["queries"][0]["classes"], ordered_json::array());
}

}  // namespace
}  // namespace spfw::test
