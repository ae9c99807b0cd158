/*
 * Checks that a TCIMValue takes its CIM type from the C++ type it is built from, and how it
 * converts to text and to a byte.
 */
#include <gtest/gtest.h>

#include "torvin/TCIMValue.h"
#include "torvin/TTorvinException.h"

namespace spfw::test {

using namespace NVeltroTorvin20;

TEST(CimValue, ConstructorFixesTheType) {
    struct Case {
        TCIMValue value;
        ECIMType type;
        std::string text;
    };
    // The byte 200 must print as a number, not as a character. The string with an embedded zero is
    // built with its length, 3, since a plain literal would end at the zero. 18446744073709551615
    // is the largest 64-bit value.
    const Case cases[] = {
        {TCIMValue(), ECIMType::Null, ""},
        {TCIMValue("abc"), ECIMType::String, "abc"},
        {TCIMValue(std::string("a\0b", 3)), ECIMType::String, std::string("a\0b", 3)},
        {TCIMValue(static_cast<unsigned char>(200)), ECIMType::UInt8, "200"},
        {TCIMValue(static_cast<unsigned short>(66)), ECIMType::UInt16, "66"},
        {TCIMValue(18446744073709551615ULL), ECIMType::UInt64, "18446744073709551615"},
        {TCIMValue(true), ECIMType::Boolean, "true"},
        {TCIMValue(TCIMDateTime("20100329000000.000000+000")), ECIMType::DateTime, "20100329000000.000000+000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.GetType(), c.type) << c.text;
        EXPECT_EQ(c.value.ToString(), c.text);
        EXPECT_EQ(static_cast<std::string>(c.value), c.text);
    }
}

TEST(CimValue, RadixAndByteConversion) {
    EXPECT_EQ(TCIMValue(static_cast<unsigned short>(255)).ToString(16), "ff");
    // A wider number is cut to its low byte without an error: 0x1234 gives 0x34.
    EXPECT_EQ(static_cast<unsigned char>(TCIMValue(static_cast<unsigned short>(0x1234))), 0x34);
    EXPECT_EQ(static_cast<unsigned char>(TCIMValue(static_cast<unsigned char>(7))), 7);
    // Text is not parsed, so even "7" throws, as does a null value.
    EXPECT_THROW((void)static_cast<unsigned char>(TCIMValue("7")), TTorvinException);
    EXPECT_THROW((void)static_cast<unsigned char>(TCIMValue()), TTorvinException);
}

}  // namespace spfw::test
