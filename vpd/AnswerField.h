#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "plugin/SPFirmwareVpd.h"

namespace spfirmwarevpd {

// A field at a fixed place in a VPD answer. The bounds are checked when the
// program is compiled: a field that would reach past the answer buffer does
// not build.
struct AnswerField {
    std::size_t offset;
    std::size_t length;

    consteval AnswerField(std::size_t fieldOffset, std::size_t fieldLength)
        : offset(fieldOffset), length(fieldLength) {
        if (fieldLength == 0 || fieldOffset + fieldLength > static_cast<std::size_t>(kAnswerSize)) {
            throw "a VPD answer field must lie inside the answer buffer";
        }
    }
};

// The text of a field: its bytes up to the first zero byte, at most its length,
// as if copied into a zeroed buffer one byte longer than the field.
inline std::string answerText(const std::uint8_t* answer, AnswerField field) {
    const std::uint8_t* begin = answer + field.offset;
    const std::uint8_t* end = std::find(begin, begin + field.length, std::uint8_t{0});
    return std::string(begin, end);
}

inline const std::uint8_t* answerBytes(const std::uint8_t* answer, AnswerField field) {
    return answer + field.offset;
}

}  // namespace spfirmwarevpd
