// Dump files: entry points and tables written in the test, good ones and ones
// with one thing wrong.
#include <gtest/gtest.h>

#include "SmbiosFixtures.h"
#include "TableWalkDriver.h"
#include "torvincore/Log.h"

namespace spfw::test {
namespace {

namespace sm = torvin::smbios;

constexpr std::size_t kTableAt = 32;  // where the table starts in a dump file
const std::vector<Read> kBrokenAfterBoth = {{0, 1}, {0, 2}, {3, 0}};

Bytes sm2Dump() { return dumpFile(entryPoint32(kSampleLength, 4), sampleTable()); }
Bytes sm3Dump() { return dumpFile(entryPoint64(kSampleLength), sampleTable()); }

class SmbiosDumpFileTest : public ::testing::TestWithParam<TableCase> {
protected:
    // The log outlives a single test, so it is emptied first; otherwise the check for exactly one
    // message would count those of earlier cases.
    void SetUp() override { torvin::core::clearLog(); }
    TempDir dir;
};

TEST_P(SmbiosDumpFileTest, LoadsAndWalks) {
    const TableCase& c = GetParam();
    const auto file = dir.write("table.bin", c.bytes);
    // A message names the file.
    expectLoadsAndWalks(sm::DumpFile{file}, c, {c.logged, file.string()});
}

// A run reads a dump once, however often it is loaded; a file written anew
// at the same path, or the same file configured anew, is read again.
TEST(SmbiosDumpFileReads, FileWrittenAnewIsReadAnew) {
    TempDir dir;
    const auto file = dir.write("table.bin", sm2Dump());
    {
        // The inner block closes this table before the file is replaced under the same path.
        const OpenTable table(sm::DumpFile{file});
        EXPECT_EQ(table.walk(11), kBothOemStrings);
    }
    // Keeps the first 48 table bytes, which hold the BIOS structure and the first OEM strings. The
    // entry point announces 48 as well, so the shorter table is whole and not a cut one, although
    // its count still says four.
    dir.write("table.bin", dumpFile(entryPoint32(kThirdAt, 4), firstBytes(sampleTable(), kThirdAt)));
    std::string problem;
    // Listing all structures must see the new content too: two are left, and problem is printed if
    // the number differs.
    EXPECT_EQ(sm::readAllStructures(sm::DumpFile{file}, problem).size(), 2u) << problem;
    const OpenTable table(sm::DumpFile{file});
    EXPECT_EQ(table.walk(11), kFirstOemStrings);
}

INSTANTIATE_TEST_SUITE_P(
    Good, SmbiosDumpFileTest,
    ::testing::Values(
        TableCase{"sm2", sm2Dump(), 0, kBothOemStrings, ""},
        TableCase{"sm2_entry_point_length_1Eh", dumpFile(entryPoint32(kSampleLength, 4, 0x1E), sampleTable()), 0,
                 kBothOemStrings, ""},
        TableCase{"sm2_entry_point_length_20h", dumpFile(entryPoint32(kSampleLength, 4, 0x20), sampleTable()), 0,
                 kBothOemStrings, ""},
        TableCase{"sm3", sm3Dump(), 0, kBothOemStrings, ""},
        TableCase{"sm3_maximum_beyond_the_file", dumpFile(entryPoint64(4096), sampleTable()), 0, kBothOemStrings, ""},
        TableCase{"legacy_dmi", dumpFile(entryPointLegacy(kSampleLength, 4), sampleTable()), 0, kBothOemStrings, ""},
        TableCase{"sm2_count_ends_the_walk", dumpFile(entryPoint32(kSampleLength, 2), sampleTable()), 0,
                 kFirstOemStrings, ""},
        TableCase{"sm2_length_ends_the_walk", dumpFile(entryPoint32(kThirdAt, 4), sampleTable()), 0, kFirstOemStrings,
                 ""},
        // 32-bit tables may hold OEM structures after type 127; 64-bit ones end there.
        TableCase{"sm2_walks_past_type_127", dumpFile(entryPoint32(kSampleLength, 4), endBeforeLast()), 0,
                 kBothOemStrings, ""},
        TableCase{"sm3_ends_at_type_127", dumpFile(entryPoint64(kSampleLength), endBeforeLast()), 0, kFirstOemStrings,
                 ""},
        TableCase{"sm3_without_type_127", dumpFile(entryPoint64(kEndAt), sampleTable()), 0, kBothOemStrings, ""}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    MalformedEntryPoint, SmbiosDumpFileTest,
    ::testing::Values(
        TableCase{"anchor", edited(sm2Dump(), 0, 'X'), 8, {}, "does not begin with _SM3_, _SM_ or _DMI_"},
        TableCase{"checksum", bumped(sm2Dump(), 0x04), 8, {}, "the _SM_ entry point checksum is wrong"},
        TableCase{"length_byte", edited(sm2Dump(), 0x05, 0x21), 8, {}, "length 0x21 is not one from 0x1E to 0x20"},
        TableCase{"intermediate_anchor", withMainChecksum(edited(sm2Dump(), 0x10, 'X')), 8, {}, "no _DMI_ anchor"},
        TableCase{"intermediate_checksum",
                 withMainChecksum(bumped(sm2Dump(), 0x15)),
                 8,
                 {},
                 "the _DMI_ intermediate checksum is wrong"},
        TableCase{"sm3_checksum", bumped(sm3Dump(), 0x05), 8, {}, "the _SM3_ entry point checksum is wrong"},
        TableCase{"sm3_length_byte", edited(sm3Dump(), 0x06, 0x17), 8, {}, "length 0x17 is not one from 0x18"},
        TableCase{"legacy_checksum",
                 bumped(dumpFile(entryPointLegacy(kSampleLength, 4), sampleTable()), 0x05),
                 8,
                 {},
                 "the _DMI_ entry point checksum is wrong"},
        // A physical address, as in a memory dump taken without relocating the table.
        TableCase{"table_beyond_the_file",
                 dumpFile(entryPoint32(kSampleLength, 4, 0x1F, 0x000E0020), sampleTable()),
                 8,
                 {},
                 "puts a table of 64 bytes at offset 0xE0020, but the file ends before it"},
        TableCase{"file_cut_inside_the_entry_point",
                 firstBytes(sm2Dump(), 20),
                 8,
                 {},
                 "announces 31 bytes, but only 20 are there"},
        TableCase{"empty_file", Bytes{}, 8, {}, "does not begin with"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    MalformedTable, SmbiosDumpFileTest,
    ::testing::Values(TableCase{"length_below_4",
                               edited(sm2Dump(), kTableAt + kSecondAt + 1, 3),
                               0,
                               {{3, 0}},
                               "structure 2 at table offset 0x0028 is broken: its formatted length 3 is below 4"},
                      TableCase{"length_0",
                               edited(sm2Dump(), kTableAt + kThirdAt + 1, 0),
                               0,
                               {{0, 1}, {3, 0}},
                               "its formatted length 0 is below 4"},
                      TableCase{"formatted_area_past_the_table", edited(sm2Dump(), kTableAt + kEndAt + 1, 0x40), 0,
                               kBrokenAfterBoth, "its formatted area of 64 bytes runs past the end of the table"},
                      TableCase{"string_set_unclosed", edited(sm2Dump(), kTableAt + kSampleLength - 1, 'x'), 0,
                               kBrokenAfterBoth, "its string set has no closing double NUL"},
                      // The table ends 2 bytes into the last structure: the file's other bytes are not the table's.
                      TableCase{"table_length_cuts_a_structure", dumpFile(entryPoint32(kEndAt + 2, 4), sampleTable()), 0,
                               kBrokenAfterBoth, "only 2 bytes are left, less than a structure header"},
                      TableCase{"sm3_file_cuts_a_structure",
                               dumpFile(entryPoint64(4096), firstBytes(sampleTable(), kSampleLength - 1)), 0,
                               kBrokenAfterBoth, "no closing double NUL"},
                      // Cut between two structures: none is broken, but the table is not whole.
                      TableCase{"file_ends_between_structures",
                               dumpFile(entryPoint32(kSampleLength, 4), firstBytes(sampleTable(), kThirdAt)),
                               0,
                               {{0, 1}, {3, 0}},
                               "the file ends after 48 of the 64 table bytes the entry point announces"},
                      TableCase{"legacy_file_ends_between_structures",
                               dumpFile(entryPointLegacy(kSampleLength, 4), firstBytes(sampleTable(), kEndAt)), 0,
                               kBrokenAfterBoth, "the file ends after 58 of the 64 table bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spfw::test
