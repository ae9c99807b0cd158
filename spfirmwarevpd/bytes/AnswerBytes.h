#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace spfirmwarevpd {

// Fields of an SP answer are placed by offsets and lengths that the caller
// does not control, so both readers treat every byte outside the answer
// buffer as zero and never touch it.

// The bytes of [offset, offset + length) up to the first zero byte, as text.
std::string answerText(std::span<const std::uint8_t> answer, std::int64_t offset, std::int64_t length);

// The byte at offset, or 0 when offset lies outside the answer.
inline std::uint8_t answerByte(std::span<const std::uint8_t> answer, std::int64_t offset) {
    if (offset < 0 || offset >= static_cast<std::int64_t>(answer.size())) return 0;
    return answer[static_cast<std::size_t>(offset)];
}

// A field at a fixed place in an answer of AnswerSize bytes. The bounds are
// checked when the program is compiled: a field that would reach past the
// answer does not build.
template <std::size_t AnswerSize>
struct AnswerField {
    std::size_t offset;
    std::size_t length;

    consteval AnswerField(std::size_t fieldOffset, std::size_t fieldLength) : offset(fieldOffset), length(fieldLength) {
        if (fieldLength == 0 || fieldOffset + fieldLength > AnswerSize) {
            throw "an answer field must lie inside the answer";
        }
    }
};

// The text of a field: its bytes up to the first zero byte, at most its length.
template <std::size_t AnswerSize>
std::string answerText(std::span<const std::uint8_t> answer, AnswerField<AnswerSize> field) {
    return answerText(answer, static_cast<std::int64_t>(field.offset), static_cast<std::int64_t>(field.length));
}

}  // namespace spfirmwarevpd
