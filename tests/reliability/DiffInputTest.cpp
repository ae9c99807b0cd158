// torvin diff on documents built to attack it: texts that would forge rows or
// drive a terminal, keys given twice, instances of many properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "HostileSupport.h"

namespace spfw::test {
namespace {

using nlohmann::json;

json instance(const std::string& className, const std::vector<json>& properties) {
    json out = json::object();
    out["class"] = className;
    out["properties"] = properties;
    return out;
}

json property(const std::string& name, const json& value) { return {{"name", name}, {"value", value}}; }

std::string document(const std::vector<json>& instances) {
    json query = json::object();
    query["instances"] = instances;
    json doc = json::object();
    doc["queries"] = json::array({query});
    return doc.dump();
}

TEST(DiffInput, EveryTextOfTheTableIsEscaped) {
    TempDir dir;
    const std::string cls =
        "VeltroSG_\x1b[2J\x1b]0;owned\x07"
        "Evil";
    const json node = "1\nchanged  VeltroSG_Forged";
    const auto a = dir.writeText(
        "a.json", document({instance(cls, {property("SourceNode", node), property("Name", "n"),
                                           property("Rev\x1b[31m\xe2\x80\xae", "1"), property("Version", "1")})}));
    const auto b = dir.writeText(
        "b.json", document({instance(cls, {property("SourceNode", node), property("Name", "n"),
                                           property("Rev\x1b[31m\xe2\x80\xae", "2"), property("Version", "1")}),
                            instance("VeltroSG_Vpd\r", {property("Name", "added\tone")})}));
    const auto r = runTorvin({"diff", a.string(), b.string()});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    for (const char c : r.out) {
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << "a control byte in\n" << r.out;
    }
    EXPECT_EQ(r.out.find("\xe2\x80\xae"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("VeltroSG_\\x1B[2J\\x1B]0;owned\\x07Evil"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1\\x0Achanged  VeltroSG_Forged"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Rev\\x1B[31m\\xE2\\x80\\xAE"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("VeltroSG_Vpd\\x0D"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("added\\x09one"), std::string::npos) << r.out;
    // The header, the changed row, the added row and the summary.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4) << r.out;
}

TEST(DiffInput, RefusesKeysAndPropertiesGivenTwiceWithTheirPath) {
    TempDir dir;
    const std::string good = document({instance("VeltroSG_Vpd", {property("Name", "DIMM 1")})});
    const auto other = dir.writeText("other.json", good);
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"a key twice in an instance",
         R"({"queries": [{"instances": [{"class": "A", "class": "B", "properties": []}]}]})",
         "$.queries[0].instances[0].class: key \"class\" given twice in one object"},
        {"a key twice at the top", R"({"queries": [], "queries": [{"instances": []}]})",
         "$.queries: key \"queries\" given twice in one object"},
        {"a property twice",
         document({instance("VeltroSG_Vpd",
                            {property("Name", "DIMM 1"), property("Version", "1"), property("Version", "2")})}),
         "$.queries[0].instances[0].properties[2].name: \"Version\" is a property this instance has already"},
        {"a byte after the document", good + "\x1b[2J", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = dir.writeText("twice.json", c.text);
        // Against itself, as against another: a document that can be read
        // two ways never passes for one.
        for (const auto& against : {file, other}) {
            const auto r = runTorvin({"diff", file.string(), against.string()});
            EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
            EXPECT_EQ(r.err.rfind("torvin diff: " + file.string() + ": ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
            EXPECT_TRUE(r.out.empty()) << r.out;
        }
    }
}

// The seconds a diff of two instances of `count` properties, every one of
// them changed, takes.
double diffSeconds(const TempDir& dir, std::size_t count) {
    std::vector<json> a, b;
    a.push_back(property("Name", "many"));
    b.push_back(property("Name", "many"));
    for (std::size_t i = 0; i < count; ++i) {
        a.push_back(property("P" + std::to_string(i), i));
        b.push_back(property("P" + std::to_string(i), i + 1));
    }
    const auto fileA = dir.writeText("a.json", document({instance("VeltroSG_Vpd", a)}));
    const auto fileB = dir.writeText("b.json", document({instance("VeltroSG_Vpd", b)}));
    const auto started = std::chrono::steady_clock::now();
    const auto r = runTorvin({"diff", "--format", "json", fileA.string(), fileB.string()});
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.json()["changed"][0]["properties"].size(), count);
    return took.count();
}

// Eight times the properties take about eight times as long; a comparison
// that looks every property up by walking the other instance's list takes
// sixty-four times (80,000 properties took 21 s that way).
// The fastest of three runs of each size: the machine's other work only ever
// adds time, and one slow run must not pass for the comparison's growth.
TEST(DiffInput, TimeGrowsInProportionToTheProperties) {
    TempDir dir;
    const auto fastest = [&](std::size_t count) {
        return std::min({diffSeconds(dir, count), diffSeconds(dir, count), diffSeconds(dir, count)});
    };
    const double small = fastest(10'000);
    const double large = fastest(80'000);
    EXPECT_LT(large, 24 * small) << "10,000 properties: " << small << " s, 80,000: " << large << " s";
}

}  // namespace
}  // namespace spfw::test
