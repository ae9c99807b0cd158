/*
 * Parses a firmware's date text by its length and separators, then lets fdrSetDateTime decide
 * whether the day exists.
 */
#include "firmware/ReleaseDate.h"

#include "torvin/ILogger.h"

namespace serverinventory {

namespace {

// The number of `count` digits at `at`, or -1 when any is not a digit.
int digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    // The caller has checked the length, so the range lies inside the text; with at most four
    // digits the value cannot overflow.
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::optional<NVeltroTorvin20::TCIMDateTime> releaseDate(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    // A non-blank character was found above, so the search from the end finds one too.
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    int year = -1, month = -1, day = -1;
    // The length is tested first, which keeps text[2] and text[5] in range.
    if ((text.size() == 10 || text.size() == 8) && text[2] == '/' && text[5] == '/') {
        month = digitsAt(text, 0, 2);
        day = digitsAt(text, 3, 2);
        year = digitsAt(text, 6, text.size() - 6);
        // 79 becomes 2079 and 80 becomes 1980. A failed parse must stay negative to be refused
        // below.
        if (text.size() == 8 && year >= 0) year += year < 80 ? 2000 : 1900;
    } else if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        year = digitsAt(text, 0, 4);
        month = digitsAt(text, 5, 2);
        day = digitsAt(text, 8, 2);
    }
    // Catches an unknown layout, a part that is not all digits, and zeros such as month 00.
    if (year < 1 || month < 1 || day < 1) return std::nullopt;
    NVeltroTorvin20::TCIMDateTime date;
    // The host checks that the day exists (30 February does not).
    if (NVeltroTorvin20::fdrSetDateTime(&date, static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                                        static_cast<unsigned>(day), 0, 0, 0, 0, 0) != NVeltroTorvin20::eTorvinSuccess) {
        return std::nullopt;
    }
    return date;
}

}  // namespace serverinventory
