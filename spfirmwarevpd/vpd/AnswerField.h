#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "plugin/SPFirmwareVpd.h"
#include "spfirmware/AnswerBytes.h"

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
    return answerText(std::span<const std::uint8_t>(answer, static_cast<std::size_t>(kAnswerSize)),
                      static_cast<std::int64_t>(field.offset), static_cast<std::int64_t>(field.length));
}

inline const std::uint8_t* answerBytes(const std::uint8_t* answer, AnswerField field) {
    return answer + field.offset;
}

}  // namespace spfirmwarevpd
