// Decoding of the DIMM manufacturer field, and the extent of the JEP106 table.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "plugin/SPFirmwareVpd.h"
#include "vpd/JedecManufacturerTable.h"

namespace spfw::test {
namespace {

using spfirmwarevpd::JedecManufacturerTable;
using spfirmwarevpd::kJedecBankCount;
using spfirmwarevpd::kJedecCodesPerBank;
using spfirmwarevpd::SPFirmwareVpd;

// One row of the decoding table: the eight raw bytes of the field, the text they must give, and a
// label that is printed when the row fails.
struct ManufacturerCase {
    const char* what;
    std::array<std::uint8_t, 8> field;
    const char* expected;
};

// The rows spell out the rule: each leading 0x7F moves one bank on, and the next byte with its top
// bit cleared is the code. {0x7F, 0x98} has one such byte, so bank 2, and 0x98 without 0x80 is
// 0x18, code 24. Codes 0 and 127 have no name, and seven leading 0x7F bytes point past the seventh
// bank, so these give an empty text.
TEST(JedecManufacturer, DecodesTheField) {
    const ManufacturerCase cases[] = {
        {"bank 1 with the parity bit set", {0xCE, 0, 0, 0, 0, 0, 0, 0}, "Samsung"},
        {"bank 1, bytes after the code ignored", {0x2C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "Micron Technology"},
        {"bank 2, parity bit cleared", {0x7F, 0x98, 0, 0, 0, 0, 0, 0}, "Kingston"},
        {"bank 2 without the parity bit", {0x7F, 0x18, 0, 0, 0, 0, 0, 0}, "Kingston"},
        {"bank 5", {0x7F, 0x7F, 0x7F, 0x7F, 0xCB, 0, 0, 0}, "A-DATA Technology"},
        {"bank 7, last named code", {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0xE6, 0}, "Netronome"},
        {"bank 7, reserved code", {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x67, 0}, "RSV"},
        {"bank 7, code 126", {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0xFE, 0}, ""},
        {"seven continuation codes", {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0xCE}, ""},
        {"eight continuation codes", {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F}, ""},
        {"code 0", {0x00, 0, 0, 0, 0, 0, 0, 0}, ""},
        {"code 0 with the parity bit", {0x80, 0, 0, 0, 0, 0, 0, 0}, ""},
        {"code 127 with the parity bit", {0xFF, 0, 0, 0, 0, 0, 0, 0}, ""},
        {"bank 3, code 127", {0x7F, 0x7F, 0xFF, 0, 0, 0, 0, 0}, ""},
    };
    for (const ManufacturerCase& c : cases) {
        EXPECT_EQ(SPFirmwareVpd::getJedecManufacturer(c.field.data()), c.expected) << c.what;
    }
}

// Seven banks; banks 1 to 6 fully named; bank 7 named up to code 102, "RSV"
// from 103 to 125 and nothing for 126.
TEST(JedecManufacturer, TableExtent) {
    // Fatal, because the loops below index the table by the constants and not by its own size.
    ASSERT_EQ(JedecManufacturerTable.size(), 7u);
    for (int bank = 1; bank <= kJedecBankCount; ++bank) {
        for (int code = 1; code <= kJedecCodesPerBank; ++code) {
            // Banks and codes count from 1 but the arrays from 0, so bank 7, code 126 is read at
            // [6][125].
            const char* name = JedecManufacturerTable[bank - 1][code - 1];
            SCOPED_TRACE(testing::Message() << bank << "/" << code);
            // Must come before the range test below, since 126 is also at least 103.
            if (bank == 7 && code == 126) {
                EXPECT_EQ(name, nullptr);
            } else if (bank == 7 && code >= 103) {
                ASSERT_NE(name, nullptr);
                EXPECT_STREQ(name, "RSV");
            } else {
                // The null check has to stand on its own: EXPECT_STRNE counts a null pointer as
                // different from a text and would pass on a missing name.
                ASSERT_NE(name, nullptr);
                EXPECT_STRNE(name, "RSV");
                EXPECT_STRNE(name, "");
            }
        }
    }
}

}  // namespace
}  // namespace spfw::test
