/*
 * Checks the conversions between the plug-in's byte layout and IPMI requests and responses,
 * working on byte vectors alone. Three table-driven suites cover the path in order: a request
 * buffer is parsed or refused, a raw library answer is accepted only if it fits the request, and a
 * response is written into a caller's buffer of limited size. Each suite pairs a case structure
 * with one test body, and the Vexa request serves as the common input. An empty optional in a case
 * means that the conversion must refuse.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "IpmiRequestMapping.h"

namespace spfw::test {

using torvin::spdriver::IpmiRequest;
using torvin::spdriver::IpmiResponse;
using torvin::spdriver::requestFromLayout;
using torvin::spdriver::responseFromAnswer;
using torvin::spdriver::writeResponseLayout;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The Vexa card's version request as the plug-in lays it out.
const Bytes kVexaRequest = {0x01, 0x20, 0x06, 0x00, 0x52, 0x06, 0x00, 0x00, 0x00, 0xF5, 0x68, 0x10, 0x1D, 0x01, 0x00};

// Works on a copy, so each case damages a single byte of the shared request and leaves the
// constant intact. The offset must lie inside the vector.
Bytes withByte(Bytes bytes, std::size_t offset, std::uint8_t value) {
    bytes[offset] = value;
    return bytes;
}

// Models a caller's buffer larger than its request, with zeros behind it. The size must be at
// least that of the request, or the copy would run past the end.
Bytes inBuffer(const Bytes& request, std::size_t size) {
    Bytes buffer(size, 0);
    std::copy(request.begin(), request.end(), buffer.begin());
    return buffer;
}

struct RequestCase {
    const char* name;
    Bytes request;  // the first *length bytes of the caller's buffer
    std::optional<IpmiRequest> expected;
};

class RequestLayout : public testing::TestWithParam<RequestCase> {};

// A refusal must come with a non-empty problem text. Comparing has_value first with an ASSERT
// ensures that both optionals hold a value once the early return is passed.
TEST_P(RequestLayout, IsReadOrRefused) {
    const RequestCase& c = GetParam();
    std::string problem;
    const std::optional<IpmiRequest> got = requestFromLayout(c.request, problem);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << problem;
    if (!got) {
        EXPECT_FALSE(problem.empty());
        return;
    }
    EXPECT_EQ(got->netFn, c.expected->netFn);
    EXPECT_EQ(got->lun, c.expected->lun);
    EXPECT_EQ(got->command, c.expected->command);
    EXPECT_EQ(got->data, c.expected->data);
}

// What kVexaRequest must decode to: network function, LUN and command from bytes 2 to 4, then the
// data. Byte 5 counts 6 data bytes after the 9-byte header, which makes exactly the 15 bytes of
// the request.
const IpmiRequest kVexa{0x06, 0, 0x52, {0xF5, 0x68, 0x10, 0x1D, 0x01, 0x00}};

// The cases sit on the edges of the rules. A count of 7 needs 9 + 7 = 16 bytes where 15 exist, and
// a count of 0xFF needs 264 where 256 exist. Eight bytes are one short of the header, the odd
// network function 0x07 belongs to a response, and LUN 4 is one above the largest that fits two
// bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequestLayout,
    testing::Values(
        RequestCase{"VexaRequestInTheWhole256ByteBuffer", inBuffer(kVexaRequest, 256), kVexa},
        RequestCase{"DataEndingExactlyAtTheBufferEnd", kVexaRequest, kVexa},
        RequestCase{"NoData", {0x01, 0x20, 0x06, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00}, IpmiRequest{0x06, 2, 0x01, {}}},
        RequestCase{"CountOneBeyondTheBuffer", withByte(kVexaRequest, 5, 7), std::nullopt},
        RequestCase{"CountFarBeyondTheBuffer", withByte(inBuffer(kVexaRequest, 256), 5, 0xFF), std::nullopt},
        RequestCase{"ShorterThanTheHeader", Bytes(kVexaRequest.begin(), kVexaRequest.begin() + 8), std::nullopt},
        RequestCase{"Empty", {}, std::nullopt},
        RequestCase{"UnknownLayoutVersion", withByte(kVexaRequest, 0, 0x02), std::nullopt},
        RequestCase{"AnotherControllerThanTheBmc", withByte(kVexaRequest, 1, 0x82), std::nullopt},
        RequestCase{"ResponseNetFn", withByte(kVexaRequest, 2, 0x07), std::nullopt},
        RequestCase{"NetFnOutOfRange", withByte(kVexaRequest, 2, 0x40), std::nullopt},
        RequestCase{"LunOutOfRange", withByte(kVexaRequest, 3, 4), std::nullopt},
        RequestCase{"NonZeroFixedByte", withByte(kVexaRequest, 7, 1), std::nullopt}),
    [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

struct ResponseCase {
    const char* name;
    IpmiRequest request;
    std::uint8_t completionCode;  // of the response
    Bytes data;                   // of the response
    std::size_t bufferSize;
    // Bytes written, header included; empty when the buffer cannot hold even the header.
    std::optional<std::size_t> length;
    Bytes expectedStart;  // the buffer's first bytes afterwards
};

class ResponseLayout : public testing::TestWithParam<ResponseCase> {};

// The buffer is filled with this value beforehand, and kCanary further bytes follow the part
// handed to the writer, so a write past its limit shows up as a changed byte.
constexpr std::uint8_t kUntouched = 0xCC;
constexpr std::size_t kCanary = 16;

// The writer sees only the first bufferSize bytes, while the test owns the canary behind them. In
// DataCutToTheCallersSize the vector has 12 + 16 = 28 bytes; 12 are written, and bytes 12 to 27
// must still hold the fill value.
TEST_P(ResponseLayout, IsWrittenWithinTheBuffer) {
    const ResponseCase& c = GetParam();
    Bytes buffer(c.bufferSize + kCanary, kUntouched);
    const auto length =
        writeResponseLayout(c.request, IpmiResponse{c.completionCode, c.data}, std::span(buffer).first(c.bufferSize));
    EXPECT_EQ(length, c.length);
    // Checked before the comparison, which would otherwise form an iterator beyond the buffer's
    // end.
    ASSERT_LE(c.expectedStart.size(), buffer.size());
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(c.expectedStart.size())),
              c.expectedStart);
    // With no length the loop starts at 0, so a refused write must leave the entire buffer
    // unchanged.
    for (std::size_t i = length.value_or(0); i < buffer.size(); ++i) {
        ASSERT_EQ(buffer[i], kUntouched) << "byte " << i << " written beyond the response";
    }
}

// Sixteen bytes with zero padding, which are returned as they are: the padding counts as data,
// giving a length of 9 + 16 = 25.
const Bytes kVersionText = {'1', '.', '2', '.', '3', '-', 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0};
const IpmiRequest kGetDeviceId{0x06, 0, 0x01, {}};

Bytes concat(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The response carries the request's network function plus one, so 0x06 becomes 0x07 and 0x0A
// becomes 0x0B. Byte 4 is the completion code and byte 5 the count of data bytes actually written.
// Byte 8 repeats codes 0x83 and 0x84 for the Vexa command, but stays zero for 0xC1 and for the
// same 0x83 after another command. Data is cut to the room left, 12 - 9 = 3 bytes, and to 255 at
// most, even where 300 would fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResponseLayout,
    testing::Values(
        ResponseCase{"VersionText", kVexa, 0x00, kVersionText, 256, 25,
                     concat({0x01, 0x20, 0x07, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00}, kVersionText)},
        ResponseCase{"NakOnWriteIsTheDevicesStatusToo",
                     kVexa,
                     0x83,
                     {},
                     256,
                     9,
                     {0x01, 0x20, 0x07, 0x00, 0x83, 0x00, 0x00, 0x00, 0x83}},
        ResponseCase{"TruncatedReadKeepsItsData",
                     kVexa,
                     0x84,
                     {'1', '.'},
                     256,
                     11,
                     {0x01, 0x20, 0x07, 0x00, 0x84, 0x02, 0x00, 0x00, 0x84, '1', '.'}},
        ResponseCase{"InvalidCommandIsTheBmcsOnly",
                     kVexa,
                     0xC1,
                     {},
                     256,
                     9,
                     {0x01, 0x20, 0x07, 0x00, 0xC1, 0x00, 0x00, 0x00, 0x00}},
        ResponseCase{"BusCodesOfOtherCommandsAreNoDeviceStatus",
                     kGetDeviceId,
                     0x83,
                     {},
                     256,
                     9,
                     {0x01, 0x20, 0x07, 0x00, 0x83, 0x00, 0x00, 0x00, 0x00}},
        ResponseCase{"LunIsEchoed",
                     IpmiRequest{0x0A, 2, 0x20, {}},
                     0x00,
                     {0x51},
                     256,
                     10,
                     {0x01, 0x20, 0x0B, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x51}},
        ResponseCase{"DataCutToTheCallersSize",
                     kVexa,
                     0x00,
                     kVersionText,
                     12,
                     12,
                     {0x01, 0x20, 0x07, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, '1', '.', '2'}},
        ResponseCase{
            "HeaderOnlyFits", kVexa, 0x00, kVersionText, 9, 9, {0x01, 0x20, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        ResponseCase{"BufferTooSmallForTheHeader", kVexa, 0x00, kVersionText, 8, std::nullopt, {}},
        ResponseCase{"CountNeverOverflowsItsByte",
                     kGetDeviceId,
                     0x00,
                     Bytes(300, 0x41),
                     400,
                     9 + 255,
                     {0x01, 0x20, 0x07, 0x00, 0x00, 0xFF}}),
    [](const testing::TestParamInfo<ResponseCase>& info) { return std::string(info.param.name); });

struct AnswerCase {
    const char* name;
    Bytes answer;  // as the IPMI library gives it: command, completion code, data
    std::optional<IpmiResponse> expected;
};

class RawAnswer : public testing::TestWithParam<AnswerCase> {};

// The request is always kVexa, so an answer must begin with its command 0x52 and hold at least a
// completion code. A non-zero completion code is still a response, with empty data if nothing
// follows; only a short answer or one for another command gives none.
TEST_P(RawAnswer, GivesTheResponseOnlyForTheCommandAsked) {
    const AnswerCase& c = GetParam();
    const std::optional<IpmiResponse> got = responseFromAnswer(kVexa, c.answer);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (!got) return;
    EXPECT_EQ(got->completionCode, c.expected->completionCode);
    EXPECT_EQ(got->data, c.expected->data);
}

INSTANTIATE_TEST_SUITE_P(Cases, RawAnswer,
                         testing::Values(AnswerCase{"CompletionCodeAndData",
                                                    {0x52, 0x00, '1', '.', '2'},
                                                    IpmiResponse{0x00, {'1', '.', '2'}}},
                                         AnswerCase{"CompletionCodeAlone", {0x52, 0xC1}, IpmiResponse{0xC1, {}}},
                                         AnswerCase{"CommandWithoutCompletionCode", {0x52}, std::nullopt},
                                         AnswerCase{"Empty", {}, std::nullopt},
                                         AnswerCase{"AnotherCommandsAnswer", {0x01, 0x00, 0x20, 0x01}, std::nullopt}),
                         [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace spfw::test
