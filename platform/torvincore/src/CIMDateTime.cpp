/*
 * Converts CIM datetimes between their 25-character text and separate numeric fields. Text comes
 * in through the constructor, which relies on isValidText for the shape, and goes out through
 * ToString. Numbers come in through fdrSetDateTime, which checks their ranges before it calls Set;
 * Set itself stores what it is given.
 */
#include <cctype>

#include "torvin/ILogger.h"
#include "torvin/TCIMDateTime.h"

namespace NVeltroTorvin20 {

namespace {

// 2024 and 2000 are leap years, 1900 is not.
bool isLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table.
unsigned daysInMonth(unsigned year, unsigned month) {
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isLeapYear(year)) return 29;
    return days[month - 1];
}

// The caller has made sure that the range lies inside the text and holds digits only.
unsigned digits(const std::string& text, std::size_t pos, std::size_t count) {
    unsigned value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) value = value * 10 + static_cast<unsigned>(text[i] - '0');
    return value;
}

}  // namespace

// Checks the shape alone: digits everywhere but the point at 14 and the sign at 21. Field ranges
// are not looked at, so a month of 13 passes.
bool TCIMDateTime::isValidText(const std::string& text) {
    if (text.size() != 25 || text[14] != '.' || (text[21] != '+' && text[21] != '-')) return false;
    for (std::size_t i = 0; i < 25; ++i) {
        if (i == 14 || i == 21) continue;
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

TCIMDateTime::TCIMDateTime(const std::string& text) {
    // Text of another shape sets no field and raises no error.
    if (!isValidText(text)) return;
    year_ = digits(text, 0, 4);
    month_ = digits(text, 4, 2);
    day_ = digits(text, 6, 2);
    hour_ = digits(text, 8, 2);
    minute_ = digits(text, 10, 2);
    second_ = digits(text, 12, 2);
    microseconds_ = digits(text, 15, 6);
    const int offset = static_cast<int>(digits(text, 22, 3));
    // "-060" becomes -60 and "+060" becomes 60.
    utcOffset_ = text[21] == '-' ? -offset : offset;
}

void TCIMDateTime::Set(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second,
                       unsigned microseconds, int utcOffsetMinutes) {
    year_ = year;
    month_ = month;
    day_ = day;
    hour_ = hour;
    minute_ = minute;
    second_ = second;
    microseconds_ = microseconds;
    utcOffset_ = utcOffsetMinutes;
}

// yyyymmddhhmmss.mmmmmmsutc, every field cut to its width; written digit by
// digit, since the collection formats a date for every firmware element.
std::string TCIMDateTime::ToString() const {
    std::string text(25, '0');
    // Writes from the last digit back, end being one past it. Higher digits fall away and short
    // values keep leading zeros: width 2 turns 7 into "07" and 123 into "23".
    auto put = [&text](std::size_t end, unsigned value, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i, value /= 10) text[end - 1 - i] = static_cast<char>('0' + value % 10);
    };
    // The sign has its own character, so the digits take the magnitude.
    const int offset = utcOffset_ < 0 ? -utcOffset_ : utcOffset_;
    put(4, year_, 4);
    put(6, month_, 2);
    put(8, day_, 2);
    put(10, hour_, 2);
    put(12, minute_, 2);
    put(14, second_, 2);
    text[14] = '.';
    put(21, microseconds_, 6);
    text[21] = utcOffset_ < 0 ? '-' : '+';
    put(25, static_cast<unsigned>(offset), 3);
    return text;
}

ETorvinStatusCode fdrSetDateTime(TCIMDateTime* dateTime, unsigned short year, unsigned short month, unsigned int day,
                                 unsigned short hour, unsigned short minute, unsigned short second,
                                 unsigned int microseconds, short utcOffsetMinutes) {
    if (dateTime == nullptr) return eTorvinInvalidArgument;
    // The month is tested before daysInMonth uses it as an index. 29 February 2023 is refused, and
    // the offset must fit its three digits.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59 || microseconds > 999999 || utcOffsetMinutes < -999 || utcOffsetMinutes > 999) {
        return eTorvinFailure;
    }
    dateTime->Set(year, month, day, hour, minute, second, microseconds, utcOffsetMinutes);
    return eTorvinSuccess;
}

}  // namespace NVeltroTorvin20
