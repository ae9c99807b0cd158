/*
 * Cuts a text out of an answer, ending at the first zero byte, the field's end or the buffer's
 * end, whichever comes first.
 */
#include "bytes/AnswerBytes.h"

#include <algorithm>
#include <cstring>

namespace spfirmwarevpd {

std::string answerText(std::span<const std::uint8_t> answer, std::int64_t offset, std::int64_t length) {
    const auto size = static_cast<std::int64_t>(answer.size());
    if (offset < 0 || offset >= size || length <= 0) return {};
    // An answer of 10 bytes read at offset 8 with length 5 leaves 2 bytes to search.
    const auto available = static_cast<std::size_t>(std::min(length, size - offset));
    const std::uint8_t* begin = answer.data() + offset;
    const void* zero = std::memchr(begin, 0, available);
    const std::size_t count =
        zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - begin) : available;
    return std::string(reinterpret_cast<const char*>(begin), count);
}

}  // namespace spfirmwarevpd
