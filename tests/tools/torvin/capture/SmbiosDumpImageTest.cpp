// The dump a capture writes beside its profile, as dmidecode reads it.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "RunTorvin.h"
#include "TempDir.h"
#include "capture/SmbiosDumpImage.h"

namespace spfw::test {
namespace {

using torvin::smbios::RawStructure;

// Each kind of entry point as dmidecode reads it.
TEST(ProfileCapture, DumpImageKeepsTheKindOfEntryPoint) {
    using torvin::cli::EntryPointKind;
    const RawStructure bios{{0x00, 0x12, 0x00, 0x00, 1, 2,   0x00, 0xE8, 3,   0,   0,   0,   0,   0,   0,   0, 0,
                             0,    'V',  0,    '1',  0, '0', '1',  '/',  '0', '1', '/', '2', '0', '2', '0', 0, 0}};
    struct Case {
        torvin::cli::SmbiosVersion version;
        const char* anchor;
        const char* line;
    };
    const Case cases[] = {
        {{3, 2, 0, EntryPointKind::smbios3}, "_SM3_", "SMBIOS 3.2.0 present."},
        {{2, 7, 0, EntryPointKind::smbios2}, "_SM_", "SMBIOS 2.7 present."},
        {{2, 0, 0, EntryPointKind::legacyDmi}, "_DMI_", "Legacy DMI 2.0 present."},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        const auto image = torvin::cli::dumpBinImage({bios}, c.version);
        writeFile(dir / "dump.bin", std::string(image.begin(), image.end()));
        EXPECT_EQ(std::string(image.begin(), image.begin() + static_cast<long>(std::strlen(c.anchor))), c.anchor);
        const auto r = runProgram({"dmidecode", "--from-dump", (dir / "dump.bin").string(), "-t", "0"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Release Date: 01/01/2020"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "") << "no checksum complaint";
    }
}

TEST(ProfileCapture, DumpImageKeepsEveryStructureBeforeOneEndMarker) {
    const RawStructure a{{0x01, 0x04, 0x01, 0x00, 'A', 0, 0}};
    const RawStructure end{{0x7F, 0x04, 0x02, 0x00, 0, 0}};
    const RawStructure oem{{0x80, 0x05, 0x03, 0x00, 0x42, 0, 0}};
    const auto image = torvin::cli::dumpBinImage({a, end, oem}, torvin::cli::SmbiosVersion{2, 7, 0});
    ASSERT_EQ(image.size(), 32u + 7 + 7 + 6);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 5), "_SM3_");
    EXPECT_EQ(std::accumulate(image.begin(), image.begin() + image[6], 0u) % 256, 0u) << "checksum";
    EXPECT_EQ(image[7], 2);
    EXPECT_EQ(image[8], 7);
    EXPECT_EQ(image[0x0C], 7 + 7 + 6) << "table length";
    EXPECT_EQ(image[0x10], 32) << "table address";
    EXPECT_EQ(image[32], 0x01);
    EXPECT_EQ(image[32 + 7], 0x80) << "the OEM structure after the old end marker is kept";
    EXPECT_EQ(image[32 + 14], 0x7F);
    EXPECT_EQ(image[32 + 16], 0x02) << "the end marker keeps its handle";
}

}  // namespace
}  // namespace spfw::test
