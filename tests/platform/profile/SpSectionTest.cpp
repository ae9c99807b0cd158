/*
 * Checks how the "sp" section of a JSON profile becomes a SimulatedServer, and which message a bad
 * section gives. Every test wraps section text in a small profile and sends it through
 * parseProfile, so the reader is exercised as a whole. The good tests compare the resulting
 * structure, or the answer bytes of a single DOT entry, with values written out here or built by
 * layOut. The malformed cases compare complete error texts, so the wording, the JSON path and the
 * file name are all fixed by them.
 */
#include <gtest/gtest.h>

#include "profile/Profile.h"
#include "spdriver/AnswerLayouts.h"

namespace spfw::test {

using namespace torvin::spdriver;
using torvin::profile::ProfileError;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The section read as the profile reader reads it: DOT entries as they are read.
SimulatedServer parse(const std::string& sp) {
    // The section text is pasted in as it stands, so it must be one complete JSON value; "{}"
    // gives {"format": 1, "sp": {}}. The name profiles/x.json comes back at the head of error
    // messages, where the malformed cases expect it.
    return torvin::profile::parseProfile(R"({"format": 1, "sp": )" + sp + "}", "profiles/x.json", "profiles").sp;
}

// Turns the outcome of a parse into text that can be compared. Only ProfileError is caught: an
// exception of another type escapes and fails the test by itself. A section that is accepted gives
// "no error", which can never equal an expected message because those begin with the file name.
std::string errorOf(const std::string& sp) {
    try {
        parse(sp);
    } catch (const ProfileError& e) {
        return e.what();
    }
    return "no error";
}

// A section whose one node has one DOT entry with these fields.
std::string withDot(const std::string& fields) { return R"({"kind": "dot", "nodes": [{"dot": [{)" + fields + "}]}]}"; }

// A section whose one DOT entry answers with this JSON.
std::string withAnswer(const std::string& answer) { return withDot(R"("path": "4.3.5.7", "answer": )" + answer); }

// Takes the answer back out of the single node and single entry that withAnswer builds. The at(0)
// calls throw if the reader dropped the node or the entry, so a lost entry fails the test instead
// of reading past the end of a vector.
Bytes answerOf(const std::string& answer) { return parse(withAnswer(answer)).nodes.at(0).dot.at(0).answer; }

// These defaults are what a profile gets for each key it leaves out, so changing one changes the
// meaning of profiles that rely on it. Two flags, reachable and dotCommandList, start out true,
// and bmcNodes starts at 1 although bmc is false.
TEST(SpSectionGood, AnEmptySectionGivesTheDefaults) {
    const SimulatedServer s = parse("{}");
    EXPECT_EQ(s.kind, SpKind::none);
    EXPECT_TRUE(s.reachable);
    EXPECT_FALSE(s.pellStop || s.rookLibrary || s.bmc || s.ipmiDrivers || s.qbmc);
    EXPECT_EQ(s.bmcNodes, 1);
    EXPECT_TRUE(s.dotCommandList);
    EXPECT_EQ(s.latencyMs, 0);
    EXPECT_TRUE(s.nodes.empty());
    // An absent osric key stays distinct from an osric answer that is present but has no text,
    // which OsricTextAndHexAnswers covers.
    EXPECT_FALSE(s.osric.has_value());
    EXPECT_TRUE(s.ipmi.empty());
}

TEST(SpSectionGood, EveryKindAndFlagIsRead) {
    // std::pair deduces const char* for the quoted words, so words of different lengths still give
    // pairs of one type and can share a braced list.
    for (const auto& [text, kind] : {std::pair{"dot", SpKind::dot}, std::pair{"osric", SpKind::osric},
                                     std::pair{"none", SpKind::none}, std::pair{"absent", SpKind::absent}}) {
        // The std::string at the front is needed because two character pointers cannot be added;
        // the streamed word tells which kind failed.
        EXPECT_EQ(parse(std::string(R"({"kind": ")") + text + "\"}").kind, kind) << text;
    }
    // Each value here differs from its default, so a key that the reader accepted but ignored
    // would show up. Zero for bmcNodes is also the lowest value allowed; the malformed cases
    // reject -1.
    const SimulatedServer s = parse(R"({"reachable": false, "pellStop": true, "rookLibrary": true,
        "bmc": true, "ipmiDrivers": true, "qbmc": true, "bmcNodes": 0, "dotCommandList": false,
        "latencyMs": 1.5, "nodes": [{}, {}]})");
    EXPECT_FALSE(s.reachable);
    EXPECT_TRUE(s.pellStop && s.rookLibrary && s.bmc && s.ipmiDrivers && s.qbmc);
    EXPECT_EQ(s.bmcNodes, 0);
    EXPECT_FALSE(s.dotCommandList);
    // 1.5 has an exact binary form, so an exact comparison works; a value such as 0.1 might need a
    // tolerance.
    EXPECT_EQ(s.latencyMs, 1.5);
    // A node without content still takes its place in the list, which keeps the indexes of later
    // nodes as written.
    EXPECT_EQ(s.nodes.size(), 2u);
}

TEST(SpSectionGood, DotEntriesKeepPathDataAnswerLengthAndFailures) {
    // The first entry sets every field, the second uses the word form of "fail", and the third has
    // only the two required keys to show the defaults. Hex may be grouped freely: "0102 03" gives
    // the three bytes 1, 2, 3.
    const SimulatedServer s = parse(R"({"nodes": [{"dot": [
        {"path": "4.3.5.13.1", "data": "00 00 81 00", "answer": "0102 03", "length": -1, "fail": 2},
        {"path": "4.3.5.7", "answer": "", "fail": "always"},
        {"path": "4.3.5.6.1", "answer": "AA"}]}]})");
    const std::vector<DotEntry>& dot = s.nodes.at(0).dot;
    // A fatal check, because the lines below index the vector without bounds checks.
    ASSERT_EQ(dot.size(), 3u);
    EXPECT_EQ(dot[0].path, (Bytes{4, 3, 5, 13, 1}));
    // Comparing an optional with a plain value also requires that it holds one, so this fails if
    // "data" was not stored.
    EXPECT_EQ(dot[0].data, (Bytes{0x00, 0x00, 0x81, 0x00}));
    EXPECT_EQ(dot[0].answer, (Bytes{1, 2, 3}));
    // The given length is kept beside the answer and not checked against it: three bytes with a
    // length of -1 is accepted, so a profile can describe a reply whose length disagrees with its
    // content.
    EXPECT_EQ(dot[0].length, -1);
    // One JSON key feeds two fields: a number goes to failFirst and leaves failAlways false, while
    // "always" sets failAlways.
    EXPECT_EQ(dot[0].failFirst, 2);
    EXPECT_FALSE(dot[0].failAlways);
    EXPECT_TRUE(dot[1].failAlways);
    EXPECT_TRUE(dot[1].answer.empty());
    EXPECT_FALSE(dot[2].data.has_value()) << "no data: any request data";
    EXPECT_FALSE(dot[2].length.has_value()) << "no length: the answer's byte count";
    EXPECT_EQ(dot[2].failFirst, 0);
}

TEST(SpSectionGood, CountsAreKeyedByFourPathElements) {
    const SimulatedServer s = parse(R"({"nodes": [{"counts": {"4.3.5.11": 4, "4.3.5.14": -1}}]})");
    // The dotted text becomes a key of four numbers. Counts may be negative, unlike bmcNodes and
    // "fail", so the reader must not apply their lower limit of zero here.
    EXPECT_EQ(s.nodes.at(0).counts, (std::map<ComponentKey, int>{{{4, 3, 5, 11}, 4}, {{4, 3, 5, 14}, -1}}));
}

// Here json is only the answer value, which withAnswer puts into a section. The name becomes part
// of the test's name, so it has to be unique within the list and made of letters, digits or
// underscores.
struct TypedCase {
    const char* name;
    std::string json;
    Bytes expected;
};

class SpTypedAnswer : public testing::TestWithParam<TypedCase> {};

// Where the expected bytes come from layOut, this proves that each JSON key reaches the right
// field, not that the layout itself is right: a change inside layOut would not be noticed by those
// cases.
TEST_P(SpTypedAnswer, IsLaidOutAsTheLibraryLaysItOut) { EXPECT_EQ(answerOf(GetParam().json), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, SpTypedAnswer,
    testing::Values(TypedCase{"firmware",
                              R"({"firmware": {"buildNumber": "BLD1234", "fileName": "SP.BIN", "checksum": 171,
                     "buildDate": "03/29/10", "version": 7, "partNumber": "PN1"}})",
                              layOut(FirmwareAnswer{"BLD1234", "SP.BIN", 171, "03/29/10", 7, "PN1"})},
                    TypedCase{"firmwareMissingFields", R"({"firmware": {}})", Bytes(kFirmwareAnswerSize, 0)},
                    TypedCase{"hardwareLevel", R"({"hardwareLevel": 255})", Bytes{255}},
                    TypedCase{"record",
                              R"({"record": {"header": "HD", "signature": "SIG", "length": 69,
                     "buildNumber": "B1", "serialNumber": "S1", "uniqueId": "U1",
                     "machineTypeModel": "8837AC1", "checksum": 1, "buildDate": "2010-03-29",
                     "fileName": "F1", "version": 49}})",
                              layOut(FirmwareVpdRecordAnswer{"HD", "SIG", 69, "B1", "S1", "U1", "8837AC1", 1,
                                                             "2010-03-29", "F1", 49})},
                    TypedCase{"vpdWithNulInText",
                              R"({"vpd": {"partNumber": "P\u00001", "fruNumber": "F", "serialNumber": "S",
                     "vendor": "V", "slot": "3"}})",
                              layOut(ComponentVpdAnswer{std::string("P\0"
                                                                    "1",
                                                                    3),
                                                        "F", "S", "V", "3"})},
                    TypedCase{"planar", R"({"planar": {"serialNumber": "S", "partNumber": "P"}})",
                              layOut(PlanarVpdAnswer{"S", "P"})},
                    TypedCase{"dimm",
                              R"({"dimm": {"manufacturer": "7F 98", "location": 84, "partNumber": "KVR",
                     "revision": "A0", "serial": "12AB007F"}})",
                              layOut(DimmSpdAnswer{{0x7F, 0x98}, 84, "KVR", "A0", {0x12, 0xAB, 0x00, 0x7F}})}),
    [](const auto& info) { return std::string(info.param.name); });

// The two forms fill the same bytes differently. "text" gets three zero bytes put in front, while
// "hex" must bring its own three leading bytes. Without a "length" key the length counts only what
// follows those three: "BUILD1" gives 9 bytes and length 6, and five hex bytes give length 2. A
// given length wins even when it does not fit, as 300 and -1 show.
TEST(SpSectionGood, OsricTextAndHexAnswers) {
    struct Case {
        std::string json;
        Bytes bytes;
        int length;
        bool ok;
    };
    for (const Case& c : {
             Case{R"({"text": "BUILD1"})", {0, 0, 0, 'B', 'U', 'I', 'L', 'D', '1'}, 6, true},
             Case{R"({"text": ""})", {0, 0, 0}, 0, true},
             Case{R"({"hex": "01 02 03 41 42"})", {1, 2, 3, 'A', 'B'}, 2, true},
             Case{R"({"hex": "000000"})", {0, 0, 0}, 0, true},
             Case{R"({"text": "A", "length": 300, "ok": false})", {0, 0, 0, 'A'}, 300, false},
             Case{R"({"text": "A", "length": -1})", {0, 0, 0, 'A'}, -1, true},
         }) {
        const SimulatedServer s = parse(R"({"osric": )" + c.json + "}");
        // Fatal, since reading through an empty optional is undefined. It ends the whole test, so
        // later cases in the list do not run after such a failure.
        ASSERT_TRUE(s.osric.has_value()) << c.json;
        EXPECT_EQ(s.osric->bytes, c.bytes) << c.json;
        EXPECT_EQ(s.osric->length, c.length) << c.json;
        EXPECT_EQ(s.osric->ok, c.ok) << c.json;
    }
}

// The first rule carries every key but "ok", the second only its request and "ok", so together
// they show both the values and the defaults. The second request, 01, is also the first byte of
// the first one; the two must stay separate and in the order written.
TEST(SpSectionGood, IpmiRulesKeepTheirOrderAndDefaults) {
    const SimulatedServer s = parse(R"({"ipmi": [
        {"request": "01 20 06 00 52", "response": "00 00 00 00 00 00 00 00 00 31 2E 32", "length": 40},
        {"request": "01", "ok": false}]})");
    ASSERT_EQ(s.ipmi.size(), 2u);
    EXPECT_EQ(s.ipmi[0].request, (Bytes{0x01, 0x20, 0x06, 0x00, 0x52}));
    EXPECT_TRUE(s.ipmi[0].ok);
    EXPECT_EQ(s.ipmi[0].response.size(), 12u);
    // The length stays 40 although the response has 12 bytes; the reader stores it without
    // adjusting it.
    EXPECT_EQ(s.ipmi[0].length, 40);
    EXPECT_FALSE(s.ipmi[1].ok);
    EXPECT_TRUE(s.ipmi[1].response.empty());
    // Unlike the osric answer, a rule without "length" keeps it unset instead of having it worked
    // out from the response.
    EXPECT_FALSE(s.ipmi[1].length.has_value());
}

// In contrast to TypedCase, json is the whole section here. The message leaves out the file name,
// which the test puts in front.
struct MalformedCase {
    const char* name;
    std::string json;
    std::string message;
};

class SpSectionMalformed : public testing::TestWithParam<MalformedCase> {};

// The comparison is exact, so rewording an error in the reader means changing the matching cases
// below.
TEST_P(SpSectionMalformed, NamesTheFileAndTheJsonPath) {
    EXPECT_EQ(errorOf(GetParam().json), "profiles/x.json: " + GetParam().message);
}

// A valid entry used as filler, so that a bad entry can stand at a position other than 0 and prove
// that the index in the path is counted.
const std::string kDot7 = R"({"path": "4.3.5.7", "answer": "00"})";

INSTANTIATE_TEST_SUITE_P(
    Cases, SpSectionMalformed,
    testing::Values(
        MalformedCase{"notAnObject", "[]", "/sp: expected an object, found an array"},
        MalformedCase{"unknownKey", R"({"speed": 1})", "/sp/speed: unknown key \"speed\""},
        MalformedCase{"unknownKind", R"({"kind": "dots"})",
                      "/sp/kind: expected \"dot\", \"osric\", \"none\" or \"absent\""},
        MalformedCase{"kindNotText", R"({"kind": 1})", "/sp/kind: expected text, found a number"},
        MalformedCase{"flagNotBoolean", R"({"reachable": "yes"})", "/sp/reachable: expected a boolean, found text"},
        MalformedCase{"negativeBmcNodes", R"({"bmcNodes": -1})",
                      "/sp/bmcNodes: expected an integer from 0 to 2147483647, found -1"},
        MalformedCase{"negativeLatency", R"({"latencyMs": -0.5})",
                      "/sp/latencyMs: expected milliseconds from 0 to 60000"},
        MalformedCase{"latencyNotNumber", R"({"latencyMs": "5"})", "/sp/latencyMs: expected a number, found text"},
        MalformedCase{"nodesNotArray", R"({"nodes": {}})", "/sp/nodes: expected an array, found an object"},
        MalformedCase{"unknownNodeKey", R"({"nodes": [{"dots": []}]})", "/sp/nodes/0/dots: unknown key \"dots\""},
        MalformedCase{"badPath",
                      R"({"nodes": [{}, {"dot": [)" + kDot7 + "," + kDot7 + "," + kDot7 +
                          R"(, {"path": "4.3.5.6.x", "answer": "00"}]}]})",
                      "/sp/nodes/1/dot/3/path: expected \"4.3.5.6.1\"-style text"},
        MalformedCase{"pathElementAbove255", withDot(R"("path": "4.3.256", "answer": "")"),
                      "/sp/nodes/0/dot/0/path: expected \"4.3.5.6.1\"-style text"},
        MalformedCase{"missingPath", withDot(R"("answer": "")"), "/sp/nodes/0/dot/0: missing required key \"path\""},
        MalformedCase{"missingAnswer", withDot(R"("path": "4.3.5.7")"),
                      "/sp/nodes/0/dot/0: missing required key \"answer\""},
        MalformedCase{"unknownDotKey", withDot(R"("path": "4.3.5.7", "answer": "", "node": 1)"),
                      "/sp/nodes/0/dot/0/node: unknown key \"node\""},
        MalformedCase{"badData", withDot(R"("path": "4.3.5.7", "answer": "", "data": "00 0")"),
                      "/sp/nodes/0/dot/0/data: bad hex at character 4: expected pairs of hex digits such as \"00 7F\""},
        MalformedCase{"fractionalLength", withDot(R"("path": "4.3.5.7", "answer": "", "length": 1.5)"),
                      "/sp/nodes/0/dot/0/length: expected an integer, found a number"},
        MalformedCase{"failWord", withDot(R"("path": "4.3.5.7", "answer": "", "fail": "sometimes")"),
                      "/sp/nodes/0/dot/0/fail: expected a count of failing sends or \"always\""},
        MalformedCase{"failBoolean", withDot(R"("path": "4.3.5.7", "answer": "", "fail": true)"),
                      "/sp/nodes/0/dot/0/fail: expected a count of failing sends or \"always\""},
        MalformedCase{"negativeFail", withDot(R"("path": "4.3.5.7", "answer": "", "fail": -1)"),
                      "/sp/nodes/0/dot/0/fail: expected an integer from 0 to 2147483647, found -1"},
        MalformedCase{"answerNumber", withAnswer("5"),
                      "/sp/nodes/0/dot/0/answer: expected hex text or a typed answer such as {\"firmware\": {...}}"},
        MalformedCase{
            "answerBadHex", withAnswer(R"("0G")"),
            "/sp/nodes/0/dot/0/answer: bad hex at character 1: expected pairs of hex digits such as \"00 7F\""},
        MalformedCase{
            "answerNoType", withAnswer("{}"),
            "/sp/nodes/0/dot/0/answer: expected exactly one of firmware, hardwareLevel, record, vpd, planar, dimm"},
        MalformedCase{
            "answerTwoTypes", withAnswer(R"({"firmware": {}, "planar": {}})"),
            "/sp/nodes/0/dot/0/answer: expected exactly one of firmware, hardwareLevel, record, vpd, planar, dimm"},
        MalformedCase{"answerUnknownType", withAnswer(R"({"bios": {}})"),
                      "/sp/nodes/0/dot/0/answer/bios: unknown key \"bios\""},
        MalformedCase{"firmwareUnknownField", withAnswer(R"({"firmware": {"build": "x"}})"),
                      "/sp/nodes/0/dot/0/answer/firmware/build: unknown key \"build\""},
        MalformedCase{"firmwareTextNotText", withAnswer(R"({"firmware": {"buildNumber": 5}})"),
                      "/sp/nodes/0/dot/0/answer/firmware/buildNumber: expected text, found a number"},
        MalformedCase{"firmwareByteTooLarge", withAnswer(R"({"firmware": {"checksum": 256}})"),
                      "/sp/nodes/0/dot/0/answer/firmware/checksum: expected an integer from 0 to 255, found 256"},
        MalformedCase{"recordByteNegative", withAnswer(R"({"record": {"version": -1}})"),
                      "/sp/nodes/0/dot/0/answer/record/version: expected an integer from 0 to 255, found -1"},
        MalformedCase{"hardwareLevelText", withAnswer(R"({"hardwareLevel": "3"})"),
                      "/sp/nodes/0/dot/0/answer/hardwareLevel: expected an integer, found text"},
        MalformedCase{"vpdNotObject", withAnswer(R"({"vpd": "x"})"),
                      "/sp/nodes/0/dot/0/answer/vpd: expected an object, found text"},
        MalformedCase{"dimmManufacturerTooLong",
                      withAnswer(R"({"dimm": {"manufacturer": "7F 7F 7F 7F 7F 7F 7F 7F 01"}})"),
                      "/sp/nodes/0/dot/0/answer/dimm/manufacturer: expected at most 8 bytes"},
        MalformedCase{"dimmSerialTooLong", withAnswer(R"({"dimm": {"serial": "0102030405"}})"),
                      "/sp/nodes/0/dot/0/answer/dimm/serial: expected at most 4 bytes"},
        MalformedCase{"dimmLocationTooLarge", withAnswer(R"({"dimm": {"location": 300}})"),
                      "/sp/nodes/0/dot/0/answer/dimm/location: expected an integer from 0 to 255, found 300"},
        MalformedCase{"countsNotObject", R"({"nodes": [{"counts": []}]})",
                      "/sp/nodes/0/counts: expected an object such as {\"4.3.5.11\": 4}"},
        MalformedCase{"countKeyTooShort", R"({"nodes": [{"counts": {"4.3.5": 1}}]})",
                      "/sp/nodes/0/counts/4.3.5: expected a component path of four elements such as \"4.3.5.11\""},
        MalformedCase{"countKeyNotAPath", R"({"nodes": [{"counts": {"4.3.x.11": 1}}]})",
                      "/sp/nodes/0/counts/4.3.x.11: expected \"4.3.5.6.1\"-style text"},
        MalformedCase{"countNotInteger", R"({"nodes": [{"counts": {"4.3.5.11": "4"}}]})",
                      "/sp/nodes/0/counts/4.3.5.11: expected an integer, found text"},
        MalformedCase{"countGivenTwice", R"({"nodes": [{"counts": {"4.3.5.11": 1, "4.3.5.011": 2}}]})",
                      "/sp/nodes/0/counts/4.3.5.11: component given twice"},
        MalformedCase{"osricTextAndHex", R"({"osric": {"text": "A", "hex": "000000"}})",
                      "/sp/osric: expected exactly one of \"text\" and \"hex\""},
        MalformedCase{"osricNeither", R"({"osric": {"ok": false}})",
                      "/sp/osric: expected exactly one of \"text\" and \"hex\""},
        MalformedCase{"osricHexTooShort", R"({"osric": {"hex": "00 00"}})",
                      "/sp/osric/hex: expected at least the three leading bytes"},
        MalformedCase{"osricLengthText", R"({"osric": {"text": "A", "length": "1"}})",
                      "/sp/osric/length: expected an integer, found text"},
        MalformedCase{"osricUnknownKey", R"({"osric": {"text": "A", "size": 1}})",
                      "/sp/osric/size: unknown key \"size\""},
        MalformedCase{"ipmiNotArray", R"({"ipmi": {}})", "/sp/ipmi: expected an array, found an object"},
        MalformedCase{"ipmiMissingRequest", R"({"ipmi": [{"response": "00"}]})",
                      "/sp/ipmi/0: missing required key \"request\""},
        MalformedCase{"ipmiBadResponse", R"({"ipmi": [{"request": "01", "response": "0"}]})",
                      "/sp/ipmi/0/response: bad hex at character 1: expected pairs of hex digits such as \"00 7F\""},
        MalformedCase{"ipmiOkNotBoolean", R"({"ipmi": [{"request": "01", "ok": 1}]})",
                      "/sp/ipmi/0/ok: expected a boolean, found a number"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace spfw::test
