// What --sanitize replaces in what a capture read.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "capture/CaptureSanitizer.h"

namespace spfw::test {
namespace {

using torvin::smbios::RawStructure;

// A BMC's FRU devices repeat serials across their areas and in other texts:
// each is replaced, the same serial by the same replacement.
TEST(ProfileCapture, SanitizerReplacesEveryFruSerialWhereverItRecurs) {
    using NVeltroTorvin20::TCIMValue;
    torvin::cli::NeighbourClasses neighbours;
    neighbours["VeltroSG_IPMIFRU"] = {{{"Name", TCIMValue("Planar")},
                                       {"SerialNumber", TCIMValue("PL4711AB")},
                                       {"ChassisSerialNumber", TCIMValue("CH0815XY")},
                                       {"BoardSerialNumber", TCIMValue("PL4711AB")},
                                       {"ProductAreaSerialNumber", TCIMValue("PR2024QQ")},
                                       {"Description", TCIMValue("chassis CH0815XY, board PL4711AB")},
                                       {"PartNumber", TCIMValue("00Y1234")}}};
    std::vector<RawStructure> table;
    torvin::cli::CaptureSanitizer().sanitize(table, neighbours);
    std::map<std::string, std::string> after;
    for (const auto& [name, value] : neighbours["VeltroSG_IPMIFRU"][0]) after[name] = value.ToString();
    EXPECT_EQ(after["SerialNumber"], after["BoardSerialNumber"]);
    EXPECT_EQ(after["SerialNumber"].rfind("SERIAL", 0), 0u);
    EXPECT_EQ(after["ChassisSerialNumber"].rfind("SERIAL", 0), 0u);
    EXPECT_EQ(after["ProductAreaSerialNumber"].rfind("SERIAL", 0), 0u);
    EXPECT_EQ(after["Description"], "chassis " + after["ChassisSerialNumber"] + ", board " + after["SerialNumber"]);
    EXPECT_EQ(after["PartNumber"], "00Y1234");
    EXPECT_EQ(after["Name"], "Planar");
}

}  // namespace
}  // namespace spfw::test
