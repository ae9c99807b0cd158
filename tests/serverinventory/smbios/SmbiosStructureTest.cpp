// One structure out of a read buffer, and its strings as dmidecode prints them.
#include <gtest/gtest.h>

#include "smbios/SmbiosStructure.h"

namespace serverinventory {
namespace {

std::vector<std::uint8_t> bytes(std::initializer_list<int> list) {
    std::vector<std::uint8_t> out;
    for (int b : list) out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

TEST(SmbiosStructure, StringsAsDmidecodePrintsThem) {
    // type 1, length 8, handle 0x0102; strings "Ac\x0a" (a raw newline), " Blank ", "\xE9t\x7F"
    const auto buffer = bytes({1, 8, 0x02, 0x01, 1, 2, 3, 9, 'A', 'c', 0x0A, 0, ' ', 'B', 'l', 'a', 'n', 'k', ' ', 0,
                               0xE9, 't', 0x7F, 0, 0, 0xAA, 0xBB});
    const auto s = SmbiosStructure::parse(buffer);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->handleText(), "0x0102");
    EXPECT_EQ(s->textAt(4), "Ac.");
    EXPECT_EQ(s->textAt(5), " Blank ");
    EXPECT_EQ(s->textAt(6), ".t.");
    EXPECT_EQ(s->textAt(7), "<BAD INDEX>");
    EXPECT_EQ(s->text(0), "Not Specified");
    EXPECT_TRUE(s->holds(8));
    EXPECT_FALSE(s->holds(9)) << "the string set is not part of the formatted area";
    EXPECT_THROW(s->byteAt(8), std::out_of_range);
    EXPECT_THROW(s->bytesAt(4, 5), std::out_of_range);
}

TEST(SmbiosStructure, ABufferWithoutAWholeStructureIsNone) {
    const std::vector<std::vector<std::uint8_t>> malformed = {
        bytes({}),
        bytes({1, 4, 0}),                      // header cut short
        bytes({1, 3, 0, 0, 0, 0}),             // length below the header
        bytes({1, 12, 0, 0, 1, 0, 0}),         // formatted area past the buffer
        bytes({1, 4, 0, 0, 'a', 'b'}),         // string without its NUL
        bytes({1, 4, 0, 0, 'a', 0}),           // string set without its closing NUL
    };
    for (const auto& b : malformed) EXPECT_FALSE(SmbiosStructure::parse(b)) << b.size() << " bytes";
    const auto empty = SmbiosStructure::parse(bytes({127, 4, 0xFE, 0xFF, 0, 0}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text(1), "<BAD INDEX>");
}

}  // namespace
}  // namespace serverinventory
