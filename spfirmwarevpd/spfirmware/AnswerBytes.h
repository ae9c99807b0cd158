#pragma once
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
std::uint8_t answerByte(std::span<const std::uint8_t> answer, std::int64_t offset);

}  // namespace spfirmwarevpd
