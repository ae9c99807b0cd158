/*
 * Checks the card's answer step by step and filters the version text out of its data bytes.
 */
#include "peripherals/VexaAnswer.h"

#include <algorithm>
#include <cctype>

#include "bytes/AnswerBytes.h"

namespace spfirmwarevpd {

namespace {

constexpr std::int64_t kCompletionCode = 4;
constexpr std::int64_t kBusCompletionCode = 8;
constexpr std::size_t kDeviceData = 9;

bool keptInVersion(std::uint8_t byte) {
    // The test for below 80h keeps the result to ASCII, whatever letters the current locale adds
    // to isalnum.
    return byte == '.' || byte == '(' || byte == ')' || byte == '[' || byte == ']' ||
           (byte < 0x80 && std::isalnum(byte));
}

}  // namespace

VexaAnswer readVexaAnswer(std::span<const std::uint8_t> buffer, std::size_t length) {
    using Fault = VexaAnswer::Fault;
    if (length == 0) return {Fault::Length, {}};
    if (answerByte(buffer, kBusCompletionCode) != 0) return {Fault::BusCompletion, {}};
    if (answerByte(buffer, kCompletionCode) != 0) return {Fault::Completion, {}};
    const std::uint8_t first = answerByte(buffer, kDeviceData);
    // A buffer too short to hold this byte reads as 0 and so fails here too.
    if (first < 0x20 || first > 0x7E) return {Fault::Data, {}};
    VexaAnswer answer;
    const std::size_t end = std::min(length, buffer.size());
    for (std::size_t i = kDeviceData; i < end; ++i) {
        // Other bytes are dropped, not replaced: "V1.2-3" becomes "V1.23".
        if (keptInVersion(buffer[i])) answer.version += static_cast<char>(buffer[i]);
    }
    return answer;
}

}  // namespace spfirmwarevpd
