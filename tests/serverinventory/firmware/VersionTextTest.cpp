// The version numbers and release dates read out of firmware texts.
#include <gtest/gtest.h>

#include "firmware/ReleaseDate.h"
#include "firmware/VersionNumbers.h"

namespace serverinventory {
namespace {

// Feeds version and date texts in the forms firmware uses to versionNumbers and releaseDate. A
// text that does not fit is refused whole, with an empty list or no date, and never read in part.
// Blanks at the ends of a version are ignored, and up to four numbers of 16 bits each are
// accepted.
TEST(VersionNumbers, OnlyATextOfDottedNumbersParses) {
    struct Case {
        const char* text;
        std::vector<std::uint16_t> numbers;
    };
    const Case cases[] = {
        {"2.17.1246", {2, 17, 1246}},
        {"1.05", {1, 5}},
        {"3.00      ", {3, 0}},  // blanks kept by dmidecode, not part of the number
        {" v1.2.3.4", {1, 2, 3, 4}},
        {"9", {9}},
        {"65535.0", {65535, 0}},
        {"65536.0", {}},  // does not fit MajorVersion
        {"1.2.3.4.5", {}},
        {"-[A3E148AUS-1.07]-", {}},
        {"1.2a", {}},
        {"1..2", {}},
        {"1.", {}},
        {".1", {}},
        {"", {}},
        {"   ", {}},
        {"v", {}},
        {"P89", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(versionNumbers(c.text), c.numbers) << '"' << c.text << '"';
}

// With slashes the month comes first, so 03/05/2001 is 5 March. The two-digit years here give 99
// as 1999 and 11 as 2011.
TEST(ReleaseDate, ReadsTheDatesFirmwareWritesAndNothingElse) {
    struct Case {
        const char* text;
        const char* cim;  // nullptr: no date
    };
    const Case cases[] = {
        {"03/05/2001", "20010305000000.000000+000"},
        {"01/05/11  ", "20110105000000.000000+000"},
        {"07/09/99", "19990709000000.000000+000"},
        {"2019-11-28", "20191128000000.000000+000"},
        {"02/30/2020", nullptr},  // no such day
        {"13/01/2020", nullptr},
        {"004/21/2021", nullptr},
        {"7/8/2019", nullptr},
        {"Oct 17 2016", nullptr},
        {"00/00/0000", nullptr},
        {"", nullptr},
        {"ab/cd/efgh", nullptr},
    };
    for (const Case& c : cases) {
        const auto date = releaseDate(c.text);
        if (c.cim == nullptr) {
            // The streamed text is evaluated only if the check fails, that is when a date exists,
            // so the dereference is valid there.
            EXPECT_FALSE(date) << c.text << " read as " << date->ToString();
        } else {
            ASSERT_TRUE(date) << c.text;
            EXPECT_EQ(date->ToString(), c.cim) << c.text;
        }
    }
}

}  // namespace
}  // namespace serverinventory
