// The Vexa card's answer byte by byte, as the SP library hands it over: the
// BMC's completion code at byte 4, the bus completion code at byte 8, the
// card's bytes from byte 9, and the length the library reports. The simulated
// SP answers only the exact version request, so every case also checks the
// request. (A real BMC in front of the card is tests/ipmi/BmcVexaTest.cpp.)
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "TestHost.h"

namespace spfw::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

const char* const kVersionRequest = "012006005206000000F568101D0100";
const char* const kDefaultVersion = "1.3.11.37";
constexpr std::size_t kDataOffset = 9;
constexpr std::size_t kReadCount = 16;

// An answer of the nine leading bytes and the sixteen bytes read from the
// card, zero-padded; `leading` is written over the start.
Bytes answer(const Bytes& leading, const std::string& data) {
    Bytes bytes(kDataOffset + kReadCount, 0);
    std::copy(leading.begin(), leading.end(), bytes.begin());
    for (std::size_t i = 0; i < data.size(); ++i) bytes.at(kDataOffset + i) = static_cast<std::uint8_t>(data[i]);
    return bytes;
}

std::string hex(const Bytes& bytes) {
    std::string text;
    for (const std::uint8_t b : bytes) {
        char two[3];
        std::snprintf(two, sizeof two, "%02X", b);
        text += two;
    }
    return text;
}

std::string vexaServer(const Bytes& response, std::optional<int> length) {
    std::string rule = R"({"request": ")" + std::string(kVersionRequest) + R"(", "response": ")" + hex(response) + "\"";
    if (length) rule += R"(, "length": )" + std::to_string(*length);
    rule += "}";
    return R"({"format": 1, "machineType": "5301", "sp": {"kind": "none", "ipmi": [)" + rule + R"(]},
      "host": {"classes": {"VeltroSG_USBDevice": [{"Description": "Vexa Console Device"}], "VeltroSG_IPMIFRU": []}}})";
}

struct VexaAnswerCase {
    const char* name;
    Bytes response;
    std::optional<int> length;  // reported by the library; the response's size when absent
    std::string version;        // of the one VeltroSG_Vexa instance
    const char* failure;        // logged at severity 0; null: the answer was taken
};

const char* const kFailureMessages[] = {"Vexa - Incorrect IPMI response length.", "Vexa - Incorrect completion code.",
                                        "Vexa - Bad IPMI completion code.", "Vexa - Ineffective response data."};

void PrintTo(const VexaAnswerCase& c, std::ostream* out) { *out << c.name; }

class VexaAnswer : public testing::TestWithParam<VexaAnswerCase> {};

TEST_P(VexaAnswer, IsReadAtItsOffsetsWithinItsLength) {
    const VexaAnswerCase& c = GetParam();
    TestHost host(vexaServer(c.response, c.length));
    const auto delivered = host.query({"VeltroSG_Vexa"});
    ASSERT_EQ(delivered.size(), 1u) << host.logText();
    EXPECT_EQ(delivered[0].text("Version"), c.version);
    EXPECT_EQ(delivered[0].text("FirmwareVersion"), c.version);
    EXPECT_TRUE(host.logged(3, "Vexa - IPMI command was sent successfully.")) << host.logText();
    // The first failed check is the only one reported.
    for (const char* message : kFailureMessages) {
        const bool expected = c.failure != nullptr && std::string(c.failure) == message;
        EXPECT_EQ(host.logged(0, message), expected) << message << "\n" << host.logText();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VexaAnswer,
    testing::Values(
        VexaAnswerCase{"VersionFromByteNine", answer({}, "1.2.3"), std::nullopt, "1.2.3", nullptr},
        // Only bytes 4 and 8 are completion codes; the other leading bytes are
        // the request's echo and say nothing.
        VexaAnswerCase{"OtherLeadingBytesAreNotChecked", answer({0xFF, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF}, "7.1"),
                       std::nullopt, "7.1", nullptr},
        VexaAnswerCase{"CompletionCodeAtByteFour", answer({0, 0, 0, 0, 0xC1}, "1.2.3"), std::nullopt, kDefaultVersion,
                       "Vexa - Bad IPMI completion code."},
        VexaAnswerCase{"BusCompletionCodeAtByteEight", answer({0, 0, 0, 0, 0, 0, 0, 0, 0x83}, "1.2.3"), std::nullopt,
                       kDefaultVersion, "Vexa - Incorrect completion code."},
        VexaAnswerCase{"BusCompletionCodeIsCheckedFirst", answer({0, 0, 0, 0, 0xC1, 0, 0, 0, 0x82}, "1.2.3"),
                       std::nullopt, kDefaultVersion, "Vexa - Incorrect completion code."},
        VexaAnswerCase{"BlankIsTheLowestPrintableFirstByte", answer({}, " 2.0"), std::nullopt, "2.0", nullptr},
        VexaAnswerCase{"DelIsNotPrintable",
                       answer({},
                              "\x7F"
                              "2.0"),
                       std::nullopt, kDefaultVersion, "Vexa - Ineffective response data."},
        // A printable answer that keeps no character is the default version,
        // stored once.
        VexaAnswerCase{"NothingKept", answer({}, "~ - ~"), std::nullopt, kDefaultVersion, nullptr},
        VexaAnswerCase{"LengthZero", answer({}, "1.2.3"), 0, kDefaultVersion, "Vexa - Incorrect IPMI response length."},
        VexaAnswerCase{"NegativeLength", answer({}, "1.2.3"), -3, kDefaultVersion,
                       "Vexa - Incorrect IPMI response length."},
        // Bytes past the reported length are not part of the answer.
        VexaAnswerCase{"LengthEndsTheData", answer({}, "1.2.3"), static_cast<int>(kDataOffset) + 3, "1.2", nullptr},
        // The answer may fill the 256-byte buffer; its last byte is read, and
        // nothing beyond it.
        VexaAnswerCase{"DataToTheBuffersEnd",
                       [] {
                           Bytes full(256, '.');
                           std::fill(full.begin(), full.begin() + kDataOffset, 0);
                           full.back() = 'Z';
                           return full;
                       }(),
                       1000, std::string(256 - kDataOffset - 1, '.') + "Z", nullptr}),
    [](const testing::TestParamInfo<VexaAnswerCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spfw::test
