/*
 * Splits a dotted decimal version into at most four 16-bit numbers, all or nothing: "v2.22.1"
 * gives 2, 22, 1, and any other form gives an empty list.
 */
#include "firmware/VersionNumbers.h"

namespace serverinventory {

namespace {
constexpr std::size_t kMaxNumbers = 4;
constexpr unsigned kMaxNumber = 65535;
}  // namespace

std::vector<std::uint16_t> versionNumbers(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (text.front() == 'v' || text.front() == 'V') text.remove_prefix(1);
    std::vector<std::uint16_t> numbers;
    unsigned value = 0;
    std::size_t digits = 0;
    // Runs one step past the end so that the last number is closed by the same branch as the
    // others.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '.') {
            // Refuses an empty part, as in "1..2", "1." or a lone "v", and a fifth number.
            if (digits == 0 || numbers.size() == kMaxNumbers) return {};
            numbers.push_back(static_cast<std::uint16_t>(value));
            value = 0;
            digits = 0;
        } else if (text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + static_cast<unsigned>(text[i] - '0');
            // Tested after each digit, so value stays small enough that the multiplication cannot
            // overflow.
            if (value > kMaxNumber) return {};
            ++digits;
        } else {
            return {};
        }
    }
    return numbers;
}

}  // namespace serverinventory
