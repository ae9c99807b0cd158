// The release date texts firmware writes, and how each becomes a datetime.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "SmbiosProfile.h"
#include "torvin/TCIMDateTime.h"

namespace spfw::test {
namespace {

using NVeltroTorvin20::TCIMDateTime;

struct Ymd {
    unsigned year, month, day;
};

// A text in no known layout and one whose numbers give an impossible day both leave ReleaseDate
// out, but only the second is logged as an error. The expected date and the refusal are therefore
// separate fields.
struct DateCase {
    json releaseDate;         // null: the structure has no date string
    std::optional<Ymd> date;  // empty: no ReleaseDate
    bool refused;             // the host refused the date as not existing
};

// A two-digit year pivots at 50: "50" becomes 2050 and "51" becomes 1951. "7/8/2019" has eight
// characters, like "03/29/99", so its characters 3 and 4, "/2", stand where that layout has the
// day.
TEST(ReleaseDate, TextsAndTheDatesTheyGive) {
    const DateCase cases[] = {
        {"03/29/2010", Ymd{2010, 3, 29}, false}, {"2010-03-29", Ymd{2010, 3, 29}, false},
        {"03-29-2010", Ymd{2010, 3, 29}, false}, {"03/29/99", Ymd{1999, 3, 29}, false},
        {"03/29/50", Ymd{2050, 3, 29}, false},   {"03/29/51", Ymd{1951, 3, 29}, false},
        {"01/05/11  ", Ymd{2011, 1, 5}, false},                                        // blank-padded two-digit year
        {"3/29/2010", std::nullopt, false},      {"03/29-2010", std::nullopt, false},  // "-" in no known place
        {"Oct 17 2016", std::nullopt, false},    {nullptr, std::nullopt, false},
        {"02/30/2010", std::nullopt, true},      {"7/8/2019", std::nullopt, true},  // day "/2" reads as 0
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.releaseDate.dump());
        // A null releaseDate makes with() erase the key, so that structure goes out without a date
        // string and not with an empty one.
        TestHost host(profileText("", structures({biosStructure({{"releaseDate", c.releaseDate}})})));
        const auto delivered = host.query({"VeltroSG_SystemBIOSElement"});
        ASSERT_EQ(delivered.size(), 1u) << host.logText();
        const Delivered& bios = delivered[0];
        EXPECT_EQ(bios.has("ReleaseDate"), c.date.has_value());
        if (c.date) {
            const TCIMDateTime& date = bios.at("ReleaseDate").GetDateTime();
            EXPECT_EQ(date.year(), c.date->year);
            EXPECT_EQ(date.month(), c.date->month);
            EXPECT_EQ(date.day(), c.date->day);
        }
        // Both messages are checked in both directions, so a text that is merely unknown must stay
        // silent.
        EXPECT_EQ(host.logged(0, "Error Setting DateTime.."), c.refused);
        EXPECT_EQ(host.logged(0, "failed to create CIMDateTime"), c.refused);
        EXPECT_TRUE(bios.has("Manufacturer")) << "the element goes on after its date";
    }
}

TEST(ReleaseDate, ConvertOnlyTouchesNoInstance) {
    TestHost host(profileText("", {{"load", "nullHandle"}}));
    TCIMDateTime date;
    // The starting value 99 is not a success code, so the 0 expected below has to be written by
    // the call itself.
    unsigned status = 99;
    // The instance argument is left empty and the last argument asks for conversion only, so the
    // result can arrive only through the date pointer.
    host.plugin().setDateTimeProperty(status, {}, "BuildDate", "2009-11-02", &date, true);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(date.year(), 2009u);
    EXPECT_EQ(date.month(), 11u);
    EXPECT_EQ(date.day(), 2u);
}

}  // namespace
}  // namespace spfw::test
