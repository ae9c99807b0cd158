#include <gtest/gtest.h>

#include "capture/CaptureSummary.h"

namespace spfw::test {
namespace {

using torvin::cli::CaptureCounts;

// Every count of the line takes its noun in the number it needs, whichever of
// the counts is 1.
TEST(CaptureSummary, EveryCountAgreesWithItsNoun) {
    struct Case {
        CaptureCounts counts;
        const char* line;
    };
    const Case cases[] = {
        {{1, 1, 1, 1, 1, 1, false},
         "s.json: 1 SMBIOS structure in s.smbios.bin, 1 USB device, 1 tape drive, 1 BMC FRU device, "
         "1 IPMI answer, 1 file of the machine\n"},
        {{84, 0, 2, 0, 2, 0, true},
         "s.json: 84 SMBIOS structures in s.smbios.bin, 0 USB devices, 2 tape drives, 0 BMC FRU devices, "
         "2 IPMI answers, 0 files of the machine, serial numbers replaced\n"},
        // What the capture has no part for is not counted.
        {{2, 1, 0, std::nullopt, std::nullopt, std::nullopt, false},
         "s.json: 2 SMBIOS structures in s.smbios.bin, 1 USB device, 0 tape drives\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(torvin::cli::captureSummary("s.json", "s.smbios.bin", c.counts), c.line);
    }
}

}  // namespace
}  // namespace spfw::test
