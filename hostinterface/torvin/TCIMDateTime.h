#pragma once
#include <cstdint>
#include <string>

#include "torvin/Export.h"

namespace NVeltroTorvin20 {

// A CIM datetime. Its text form is the 25-character yyyymmddhhmmss.mmmmmmsUUU;
// a default-constructed value is all zeros ("00000000000000.000000+000").
class TORVINCORE_API TCIMDateTime {
public:
    TCIMDateTime() = default;
    // Reads a CIM datetime text. Text that is not one (empty, wrong length,
    // non-digits) leaves the all-zero value; isValidText() tells which.
    explicit TCIMDateTime(const std::string& text);

    std::string ToString() const;

    // Sets every field; the caller (fdrSetDateTime) has checked the ranges.
    void Set(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second,
             unsigned microseconds, int utcOffsetMinutes);

    unsigned year() const { return year_; }
    unsigned month() const { return month_; }
    unsigned day() const { return day_; }

    static bool isValidText(const std::string& text);

    bool operator==(const TCIMDateTime& other) const = default;

private:
    unsigned year_ = 0, month_ = 0, day_ = 0, hour_ = 0, minute_ = 0, second_ = 0;
    unsigned microseconds_ = 0;
    int utcOffset_ = 0;
};

}  // namespace NVeltroTorvin20
