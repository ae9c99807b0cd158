// The table as Windows hands it out (GetSystemFirmwareTable 'RSMB'): an
// 8-byte header, then the table. Read from blobs made in the test, of small
// tables and of the real machines' tables.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "SmbiosDumps.h"
#include "SmbiosFixtures.h"
#include "TableWalkDriver.h"
#include "torvincore/Log.h"

namespace spfw::test {
namespace {

namespace fs = std::filesystem;
namespace sm = torvin::smbios;

// The header: calling-method flag, major, minor, DMI revision, then the
// table length as a little-endian DWORD.
Bytes rawSmbiosData(std::uint8_t major, const Bytes& table, std::uint32_t length) {
    return concat({{0, major, 0, 0, static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                    static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)},
                   table});
}
Bytes rawSmbiosData(std::uint8_t major, const Bytes& table) {
    return rawSmbiosData(major, table, static_cast<std::uint32_t>(table.size()));
}



class SmbiosRawDataTest : public ::testing::TestWithParam<TableCase> {
protected:
    void SetUp() override { torvin::core::clearLog(); }
};

TEST_P(SmbiosRawDataTest, LoadsAndWalks) {
    const TableCase& c = GetParam();
    expectLoadsAndWalks(sm::RawSmbiosData{c.bytes}, c, {"the RSMB firmware table: " + c.logged});
}

INSTANTIATE_TEST_SUITE_P(
    Good, SmbiosRawDataTest,
    ::testing::Values(
        TableCase{"version_3", rawSmbiosData(3, sampleTable()), 0, kBothOemStrings, ""},
        TableCase{"version_2", rawSmbiosData(2, sampleTable()), 0, kBothOemStrings, ""},
        // Without a structure count, a 3.x table ends at type 127 as a _SM3_
        // one does, and an older one goes on to its length as a _SM_ one may.
        TableCase{"version_3_ends_at_type_127", rawSmbiosData(3, endBeforeLast()), 0, kFirstOemStrings, ""},
        TableCase{"version_2_walks_past_type_127", rawSmbiosData(2, endBeforeLast()), 0, kBothOemStrings, ""},
        TableCase{"bytes_after_the_announced_length_are_not_read",
                rawSmbiosData(2, concat({sampleTable(), Bytes{0xFF, 0x02}}), kSampleLength), 0, kBothOemStrings, ""},
        TableCase{"announced_length_ends_the_walk", rawSmbiosData(2, sampleTable(), kThirdAt), 0, kFirstOemStrings, ""},
        TableCase{"empty_table", rawSmbiosData(3, {}), 0, {{5, 0}}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Malformed, SmbiosRawDataTest,
    ::testing::Values(TableCase{"no_bytes", {}, 8, {}, "the data ends after 0 bytes, inside its 8-byte header"},
                      TableCase{"cut_inside_the_header",
                              firstBytes(rawSmbiosData(3, sampleTable()), 7),
                              8,
                              {},
                              "the data ends after 7 bytes, inside its 8-byte header"},
                      TableCase{"announced_length_beyond_the_data",
                              rawSmbiosData(3, sampleTable(), kSampleLength + 1),
                              8,
                              {},
                              "the header announces a table of 65 bytes, but only 64 follow it"},
                      // A length near 4 GiB must be refused, not trusted.
                      TableCase{"announced_length_huge",
                              rawSmbiosData(3, sampleTable(), 0xFFFFFFFF),
                              8,
                              {},
                              "the header announces a table of 4294967295 bytes, but only 64 follow it"},
                      TableCase{"announced_length_cuts_a_structure",
                              rawSmbiosData(2, sampleTable(), kThirdAt + 4),
                              0,
                              {{0, 1}, {3, 0}},
                              "structure 3 at table offset 0x0030 is broken"}),
    [](const auto& info) { return std::string(info.param.name); });

// The real tables: wrapped as Windows would hand them out, each reads
// structure for structure as its dump file does. One of them,
// smbioslib-microsoft-surface-laptop-3.bin, was itself taken from such a blob.
Bytes fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SmbiosRawDataRealTableTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SmbiosRawDataRealTableTest, ReadsAsItsDumpFile) {
    const fs::path dump = fs::path(SPFW_SMBIOS_DATA) / GetParam();
    const Bytes file = fileBytes(dump);
    ASSERT_GT(file.size(), 32u);
    // dmidecode --dump-bin puts the table right after the 32 bytes of the entry point.
    const Bytes table(file.begin() + 32, file.end());
    const std::uint8_t major = file[0] == '_' && file[3] == '3' ? 3 : 2;

    std::string fromDump, fromRaw;
    const auto expected = sm::readAllStructures(sm::DumpFile{dump}, fromDump);
    const auto read = sm::readAllStructures(sm::RawSmbiosData{rawSmbiosData(major, table)}, fromRaw);
    ASSERT_EQ(fromDump, "");
    EXPECT_EQ(fromRaw, "");
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i].bytes, expected[i].bytes) << "structure " << i;
}

INSTANTIATE_TEST_SUITE_P(RealMachines, SmbiosRawDataRealTableTest, ::testing::ValuesIn(dumpNames(SPFW_SMBIOS_DATA)),
                         [](const auto& info) { return dumpTestName(info.param); });

}  // namespace
}  // namespace spfw::test
