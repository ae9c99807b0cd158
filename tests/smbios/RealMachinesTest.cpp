// The BIOS and OEM-strings structures of real machines, checked against what
// dmidecode prints for them (tests/data/smbios-collectors/README.md).
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "SmbiosProfile.h"

namespace spfw::test {
namespace {

json realMachines() {
    std::ifstream in(std::string(SPFW_SMBIOS_TEST_DATA) + "/real-bios-structures.json");
    // Checked before parsing, so that a missing data file is named in the failure instead of
    // showing up as a JSON syntax error.
    if (!in) throw std::runtime_error("real-bios-structures.json not found");
    return json::parse(in);
}

// dmidecode's "ROM Size" ("128 kB", "8 MB") in bytes.
unsigned long long romBytes(const std::string& printed) {
    // stoull stops at the blank, so "128 kB" gives 128 and then 128 << 10 = 131072, and "8 MB"
    // gives 8 << 20 = 8388608. A unit other than MB is taken as kB.
    const unsigned long long n = std::stoull(printed);
    return printed.ends_with(" MB") ? n << 20 : n << 10;
}

TEST(RealMachines, BiosElementsAgreeWithDmidecode) {
    for (const json& machine : realMachines()) {
        SCOPED_TRACE(machine.at("source").get<std::string>());
        TestHost host(profileText("", {{"structures", machine.at("structures")}}));
        const auto delivered = host.query({"VeltroSG_SystemBIOSElement"});
        const json& printed = machine.at("dmidecode");
        // The elements are paired with dmidecode's by position, so the counts must agree before
        // the loop indexes both lists.
        ASSERT_EQ(delivered.size(), printed.size()) << host.logText();
        for (std::size_t i = 0; i < delivered.size(); ++i) {
            SCOPED_TRACE(i);
            const Delivered& bios = delivered[i];
            const json& p = printed[i];
            EXPECT_EQ(bios.text("Manufacturer"), p.at("Vendor").get<std::string>());
            EXPECT_EQ(bios.text("Version"), p.at("expectedVersion").get<std::string>());
            EXPECT_EQ(bios.text("BuildNumber"), p.at("expectedBuild").get<std::string>());
            // dmidecode prints no Address for a segment of 0.
            const unsigned long long start =
                p.contains("Address") ? std::stoull(p.at("Address").get<std::string>(), nullptr, 16) : 0;
            // The end address is the last byte of the ROM, hence the 1 taken off: 0xE0000 with 128
            // kB ends at 0xFFFFF. Without a start address the end is 0 too, whatever the ROM size.
            const unsigned long long end = start != 0 ? start + romBytes(p.at("ROM Size")) - 1 : 0;
            EXPECT_EQ(bios.at("LoadedStartingAddress").GetUnsigned(), start);
            EXPECT_EQ(bios.at("LoadedEndingAddress").GetUnsigned(), end);
            const std::string date = p.at("Release Date");  // mm/dd/yyyy on all of them
            const auto& released = bios.at("ReleaseDate").GetDateTime();
            // The offsets 0, 3 and 6 step over the slashes: "03/14/2012" gives 3, 14 and 2012.
            EXPECT_EQ(released.month(), std::stoul(date.substr(0, 2)));
            EXPECT_EQ(released.day(), std::stoul(date.substr(3, 2)));
            EXPECT_EQ(released.year(), std::stoul(date.substr(6, 4)));
        }
        // Whole maps are compared, so a string too many fails as well as a missing one. The outer
        // parentheses keep the comma in the map type from splitting the macro's arguments.
        EXPECT_EQ(host.plugin().OemStringMap, (machine.at("oemStrings").get<std::map<std::string, std::string>>()));
    }
}

}  // namespace
}  // namespace spfw::test
