/*
 * Compares the byte images made by the layOut overloads with images assembled here from offsets
 * and texts. Most answers go through one parameterized equality test, whose cases cover full,
 * overlong and empty fields. The DIMM image is checked piece by piece instead, because it also
 * carries bytes that do not come from the answer, such as its checksum.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <utility>

#include "spdriver/AnswerLayouts.h"

namespace spfw::test {

using namespace torvin::spdriver;
using Bytes = std::vector<std::uint8_t>;

namespace {

// An answer of `size` zero bytes with the given texts placed at their offsets.
Bytes image(std::size_t size, const std::vector<std::pair<std::size_t, std::string>>& fields) {
    // Starting from zeros means that gaps and padding are compared as well. Texts are copied
    // without a terminator, so a full field runs straight into the next one. An offset plus its
    // text length must stay within `size`, since the copy does not check it.
    Bytes out(size, 0);
    for (const auto& [offset, text] : fields) {
        std::copy(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    return out;
}

struct LayoutCase {
    const char* name;
    Bytes laidOut;
    Bytes expected;
};

class AnswerLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(AnswerLayout, PutsEveryFieldAtTheOffsetThePluginReads) { EXPECT_EQ(GetParam().laidOut, GetParam().expected); }

// Overlong fields are marked by trailing characters that must vanish: "BLD12345678" keeps seven
// characters and leaves bytes 7 to 9 zero, and the ten-character date keeps eight, "2010-03-".
// Numbers are laid out as single bytes, so 69 is expected as "E" and 0x31 as "1". The text with a
// NUL inside needs its explicit length of 5, or the bytes after the NUL would be lost before the
// layout is reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerLayout,
    testing::Values(
        LayoutCase{
            "firmwareFull", layOut(FirmwareAnswer{"BLD1234", "SPFILE01.BIN", 0xAB, "03/29/10", 7, "PN123456"}),
            image(
                40,
                {{0, "BLD1234"}, {10, "SPFILE01.BIN"}, {22, "\xAB"}, {23, "03/29/10"}, {31, "\x07"}, {32, "PN123456"}})},
        LayoutCase{"firmwareCutAndPadded",
                   layOut(FirmwareAnswer{"BLD12345678", "F", 0, "2010-03-29", 0, "PN123456789"}),
                   image(40, {{0, "BLD1234"}, {10, "F"}, {23, "2010-03-"}, {32, "PN123456"}})},
        LayoutCase{"firmwareEmpty", layOut(FirmwareAnswer{}), Bytes(40, 0)},
        LayoutCase{"hardwareLevel", layOut(HardwareLevelAnswer{0x45}), Bytes{0x45}},
        LayoutCase{"recordFull",
                   layOut(FirmwareVpdRecordAnswer{"HDR", "SIGN", 69, "BUILD0001X", "SER0001X", "UNIQUE00001X",
                                                  "8837AC1X", 0x5A, "03/29/2010", "BIOSFILE.ROMX", 0x31}),
                   image(69, {{0, "HD"},
                              {2, "SIG"},
                              {5, "E"},
                              {13, "BUILD0001"},
                              {22, "SER0001"},
                              {29, "UNIQUE00001"},
                              {40, "8837AC1"},
                              {47, "\x5A"},
                              {48, "03/29/20"},
                              {56, "BIOSFILE.ROM"},
                              {68, "1"}})},
        LayoutCase{"recordWithNulInside",
                   layOut(FirmwareVpdRecordAnswer{{}, {}, 0, {}, std::string("AB\0CD", 5), {}, {}, 0, {}, {}, 0}),
                   image(69, {{22, std::string("AB\0CD", 5)}})},
        LayoutCase{"componentVpd",
                   layOut(ComponentVpdAnswer{"PARTNUMBER12X", "FRUNUMBER12X", "SERIALX", "VENDX", "3X"}),
                   image(55, {{14, "PARTNUMBER12"}, {26, "FRUNUMBER12X"}, {38, "SERIAL"}, {50, "VEND"}, {54, "3"}})},
        LayoutCase{"componentVpdEmpty", layOut(ComponentVpdAnswer{}), Bytes(55, 0)},
        LayoutCase{"planar", layOut(PlanarVpdAnswer{"SER123X", "PLANARPART1X"}),
                   image(18, {{0, "SER123"}, {6, "PLANARPART1X"}})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DimmLayout, IsASoundDdr2ImageWithTheModuleBytesInPlace) {
    // The inputs are longer than their fields: the 0xEE bytes and the last X of each text must not
    // show up in the image.
    const Bytes spd = layOut(DimmSpdAnswer{
        {0x7F, 0x98, 0, 0, 0, 0, 0, 0, 0xEE, 0xEE}, 'T', "KVR667D2N5/1GXXXXXX", "A0X", {0x12, 0xAB, 0x00, 0x7F, 0xEE}});

    ASSERT_EQ(spd.size(), kDimmSpdSize);
    EXPECT_EQ(spd[2], 0x08) << "DDR2 SDRAM";
    // Byte 63 is the checksum, the low eight bits of the sum of bytes 0 to 62. The unsigned start
    // value keeps the sum from being cut to a byte early.
    EXPECT_EQ(spd[63], std::accumulate(spd.begin(), spd.begin() + 63, 0u) & 0xFFu);
    EXPECT_EQ(Bytes(spd.begin() + 64, spd.begin() + 72), (Bytes{0x7F, 0x98, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(spd[72], 'T');
    EXPECT_EQ(std::string(spd.begin() + 73, spd.begin() + 91), "KVR667D2N5/1GXXXXX");
    EXPECT_EQ(std::string(spd.begin() + 91, spd.begin() + 93), "A0");
    EXPECT_EQ(Bytes(spd.begin() + 93, spd.begin() + 95), (Bytes{0, 0})) << "no date";
    EXPECT_EQ(Bytes(spd.begin() + 95, spd.begin() + 99), (Bytes{0x12, 0xAB, 0x00, 0x7F}));
    EXPECT_EQ(Bytes(spd.begin() + 99, spd.end()), Bytes(256 - 99, 0));
}

TEST(DimmLayout, ShortFieldsAreZeroPadded) {
    const Bytes spd = layOut(DimmSpdAnswer{{0x2C}, 0, "MT8", "", {0x01}});

    // The 35 expected bytes are image bytes 64 to 98, so offset 9 here is byte 73 and offset 31 is
    // byte 95.
    EXPECT_EQ(Bytes(spd.begin() + 64, spd.begin() + 99),
              image(35, {{0, "\x2C"}, {9, "MT8"}, {31, std::string("\x01", 1)}}));
}

}  // namespace

}  // namespace spfw::test
