/*
 * Checks the 25-character text form of TCIMDateTime and the setter that builds one from numbers,
 * including what each does with bad input.
 */
#include <gtest/gtest.h>

#include "torvin/ILogger.h"
#include "torvin/TCIMDateTime.h"

namespace spfw::test {

using namespace NVeltroTorvin20;

TEST(DateTime, TextFormAndParsing) {
    EXPECT_EQ(TCIMDateTime().ToString(), "00000000000000.000000+000");
    for (const char* text : {"20100329000000.000000+000", "19991231235959.999999-300", "00010101000000.000000+000"}) {
        EXPECT_EQ(TCIMDateTime(text).ToString(), text);
        EXPECT_TRUE(TCIMDateTime::isValidText(text));
    }
    // Each text breaks one thing: it is empty, has 13 digits before the point, lacks the point,
    // has a letter among the digits, or lacks the sign before the offset. Construction doesn't
    // fail on them; it gives the same all-zero value as the default constructor.
    for (const char* text : {"", "2010032900000.000000+000", "20100329000000x000000+000", "2010032900000a.000000+000",
                             "20100329000000.000000*000"}) {
        EXPECT_FALSE(TCIMDateTime::isValidText(text)) << text;
        EXPECT_EQ(TCIMDateTime(text).ToString(), "00000000000000.000000+000") << text;
    }
}

TEST(DateTime, SetDateTimeRefusesDatesThatDoNotExist) {
    struct Case {
        unsigned short year, month;
        unsigned day;
        ETorvinStatusCode code;
    };
    // 2000 is a leap year because 400 divides it, while 1900 is not, so February 29 is accepted
    // only in the first.
    const Case cases[] = {
        {2010, 3, 29, eTorvinSuccess}, {2000, 2, 29, eTorvinSuccess}, {1900, 2, 29, eTorvinFailure},
        {2010, 2, 30, eTorvinFailure}, {2010, 13, 1, eTorvinFailure}, {2010, 0, 1, eTorvinFailure},
        {2010, 4, 31, eTorvinFailure}, {0, 1, 1, eTorvinFailure},     {2010, 1, 0, eTorvinFailure},
    };
    for (const Case& c : cases) {
        TCIMDateTime dt;
        EXPECT_EQ(fdrSetDateTime(&dt, c.year, c.month, c.day, 0, 0, 0, 0, 0), c.code)
            << c.year << "-" << c.month << "-" << c.day;
    }
    TCIMDateTime dt;
    ASSERT_EQ(fdrSetDateTime(&dt, 2010, 3, 29, 0, 0, 0, 0, 0), eTorvinSuccess);
    EXPECT_EQ(dt.ToString(), "20100329000000.000000+000");
    // A null target is reported with a code of its own, distinct from that for a bad date.
    EXPECT_EQ(fdrSetDateTime(nullptr, 2010, 3, 29, 0, 0, 0, 0, 0), eTorvinInvalidArgument);
}

}  // namespace spfw::test
