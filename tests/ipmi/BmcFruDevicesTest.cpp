// Which FRU devices of a BMC torvin reads (device 0, the BMC's own, and every
// located one, however many), and how a device that cannot be read is told:
// a problem naming it and why, exit 4, the other devices still delivered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BmcRun.h"
#include "FruImage.h"
#include "HostileBmc.h"
#include "SimulatedBmc.h"

namespace spfw::test {

namespace {

const char* const kNoSp = R"({"format": 1, "description": "no SP", "machineType": "8870", "sp": {"kind": "none"}})";

Bytes unitImage(const std::string& serial) {
    return fruImage(BoardArea{"Acme", "Board " + serial, "B" + serial, "BP-" + serial},
                    ProductArea{"Acme", "Unit " + serial, "PP-" + serial, serial});
}

std::vector<std::pair<unsigned, std::string>> idsAndNames(const BmcRun& run) {
    std::vector<std::pair<unsigned, std::string>> found;
    for (const auto& i : run.instances("VeltroSG_IPMIFRU")) {
        found.emplace_back(BmcRun::property(i, "FRUDeviceID").get<unsigned>(),
                           BmcRun::property(i, "Name").get<std::string>());
    }
    return found;
}

BmcRun fruQuery(const SimulatedBmc& bmc, const std::string& address = "") {
    return runAgainstBmc(kNoSp, BmcTarget{address.empty() ? bmc.address() : address, bmc.passwordFile()}, {"ipmi-fru"});
}

struct Device0Case {
    const char* name;
    BmcSetup setup;
    std::vector<std::pair<unsigned, std::string>> expected;
    std::string problem;  // the end of the stderr line; empty: exit 0
};

class FruDevice0 : public testing::TestWithParam<Device0Case> {};

// Device 0 is read when Get Device ID says the BMC is a FRU inventory device,
// named by a locator record where one names it, and comes first.
TEST_P(FruDevice0, IsReadWhenTheBmcSaysItHoldsIt) {
    const Device0Case& c = GetParam();
    ASSERT_FALSE(SimulatedBmc::simulatorPath().empty()) << "ipmi_sim is not installed (Debian package openipmi)";
    SimulatedBmc bmc(c.setup);
    ASSERT_TRUE(bmc.ready()) << bmc.problem();
    const BmcRun run = fruQuery(bmc);
    EXPECT_EQ(run.result.exitCode, c.problem.empty() ? 0 : 4) << run.result.err;
    EXPECT_EQ(idsAndNames(run), c.expected) << run.result.out;
    if (!c.problem.empty()) {
        EXPECT_NE(run.result.err.find(c.problem + "\n"), std::string::npos) << run.result.err;
    }
    EXPECT_EQ(run.json()["problems"].size(), c.problem.empty() ? 0u : 1u) << run.json()["problems"];
}

const FruSetup kDevice0{0, "", true, unitImage("S0")};
const FruSetup kPsu{1, "PSU1", true, unitImage("S1")};

INSTANTIATE_TEST_SUITE_P(
    Cases, FruDevice0,
    testing::Values(Device0Case{"WithoutLocator",
                                {false, {}, {kDevice0, kPsu}, std::nullopt},
                                {{0, "Builtin FRU Device"}, {1, "PSU1"}},
                                ""},
                    Device0Case{"Alone", {false, {}, {kDevice0}, std::nullopt}, {{0, "Builtin FRU Device"}}, ""},
                    Device0Case{"NamedByALocator",
                                {false, {}, {kPsu, {0, "Planar", true, unitImage("S0")}}, std::nullopt},
                                {{0, "Planar"}, {1, "PSU1"}},
                                ""},
                    Device0Case{"BmcSaysItHasNone", {false, {}, {kDevice0, kPsu}, false}, {{1, "PSU1"}}, ""},
                    // An empty device 0 is not present, as any other.
                    Device0Case{"BmcSaysSoButHasNoData", {false, {}, {kPsu}, true}, {{1, "PSU1"}}, ""}),
    [](const testing::TestParamInfo<Device0Case>& info) { return std::string(info.param.name); });

// Before, the guard between the library and the BMC took the whole walk for
// one request: past a few devices it dropped an honest BMC's answers, the
// library ran into its timeouts, and the devices were lost with exit 0.
TEST(FruDevices, AreAllReadFromABmcWithMany) {
    ASSERT_FALSE(SimulatedBmc::simulatorPath().empty()) << "ipmi_sim is not installed (Debian package openipmi)";
    BmcSetup setup{false, {}, {kDevice0}, std::nullopt};
    std::vector<std::pair<unsigned, std::string>> expected = {{0, "Builtin FRU Device"}};
    for (unsigned id = 1; id <= 40; ++id) {
        setup.frus.push_back(
            {static_cast<std::uint8_t>(id), "Unit" + std::to_string(id), true, unitImage("S" + std::to_string(id))});
        expected.emplace_back(id, "Unit" + std::to_string(id));
    }
    SimulatedBmc bmc(setup);
    ASSERT_TRUE(bmc.ready()) << bmc.problem();
    const BmcRun run = fruQuery(bmc);
    EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
    EXPECT_EQ(idsAndNames(run), expected);
    // About 0.05 s on an idle machine; the guard's drops cost the library a
    // 0.5 s retransmission timeout each, many of them. The bound leaves room
    // for a loaded machine.
    EXPECT_LT(run.seconds, 3.0);
}

enum class Fault { headerChecksum, boardChecksum, cutShort, dataGone };

struct FaultCase {
    const char* name;
    Fault fault;
    bool deliveredInPart;  // the device's other areas still give an instance
    std::string problem;   // after "FRU device 2 (Faulty)"
};

// The image with the fault laid in, or nothing for a device without data.
std::optional<Bytes> faultyImage(Fault fault) {
    Bytes image = unitImage("S2");
    switch (fault) {
        case Fault::headerChecksum: image[7] ^= 0x01; break;
        case Fault::boardChecksum: image[8 + 8 * image[9] - 1] ^= 0x01; break;
        case Fault::cutShort:
        case Fault::dataGone: break;
    }
    return image;
}

class FruDeviceFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(FruDeviceFaults, AreAProblemNamingTheDeviceAndTheOthersAreDelivered) {
    const FaultCase& c = GetParam();
    ASSERT_FALSE(SimulatedBmc::simulatorPath().empty()) << "ipmi_sim is not installed (Debian package openipmi)";
    SimulatedBmc bmc(BmcSetup{false,
                              {},
                              {kDevice0, {2, "Faulty", true, faultyImage(c.fault)}, {3, "PSU3", true, unitImage("S3")}},
                              std::nullopt});
    ASSERT_TRUE(bmc.ready()) << bmc.problem();
    // The BMC reads its devices' files afresh for every request.
    if (c.fault == Fault::cutShort) std::filesystem::resize_file(bmc.dir() / "fru2.bin", 20);
    if (c.fault == Fault::dataGone) std::filesystem::remove(bmc.dir() / "fru2.bin");
    const BmcRun run = fruQuery(bmc);
    EXPECT_EQ(run.result.exitCode, 4) << run.result.err;
    std::vector<std::pair<unsigned, std::string>> expected = {{0, "Builtin FRU Device"}, {3, "PSU3"}};
    if (c.deliveredInPart) expected.insert(expected.begin() + 1, {2, "Faulty"});
    EXPECT_EQ(idsAndNames(run), expected) << run.result.err;
    const std::string line = "torvin: BMC " + bmc.address() + " as admin: FRU device 2 (Faulty)" + c.problem + "\n";
    EXPECT_NE(run.result.err.find(line), std::string::npos) << run.result.err;
    ASSERT_EQ(run.json()["problems"].size(), 1u) << run.json()["problems"];
    EXPECT_EQ(run.json()["problems"][0]["reason"], "FRU device 2 (Faulty)" + c.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FruDeviceFaults,
    testing::Values(FaultCase{"CommonHeaderChecksum", Fault::headerChecksum, false, ": common header checksum invalid"},
                    FaultCase{"BoardAreaChecksum", Fault::boardChecksum, true,
                              ", in part: board info area checksum invalid"},
                    FaultCase{"CutShort", Fault::cutShort, false, ": reading its FRU data: bad completion code"},
                    // The BMC knows the device and its size, but cannot read it.
                    FaultCase{"DataGone", Fault::dataGone, false, ": reading its FRU data: bad completion code"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

struct NotPresentCase {
    const char* name;
    std::optional<Bytes> image;
    std::string why;  // after "not present: "
};

class FruDeviceNotPresent : public testing::TestWithParam<NotPresentCase> {};

// A located device that the BMC says is not there (an empty power supply
// slot: the record names it all the same) or that holds no FRU data is no
// problem: no instance, a log line, exit 0. A present device that cannot be
// read is one (FruDeviceFaults).
TEST_P(FruDeviceNotPresent, IsLeftOutWithoutAProblem) {
    const NotPresentCase& c = GetParam();
    ASSERT_FALSE(SimulatedBmc::simulatorPath().empty()) << "ipmi_sim is not installed (Debian package openipmi)";
    SimulatedBmc bmc(BmcSetup{false, {}, {kDevice0, {2, "Slot2", true, c.image}, kPsu}, std::nullopt});
    ASSERT_TRUE(bmc.ready()) << bmc.problem();
    const BmcRun run = fruQuery(bmc);
    EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
    EXPECT_EQ(run.json()["problems"].size(), 0u) << run.json()["problems"];
    EXPECT_EQ(idsAndNames(run),
              (std::vector<std::pair<unsigned, std::string>>{{0, "Builtin FRU Device"}, {1, "PSU1"}}));
    EXPECT_NE(run.logFileText.find("BMC " + bmc.address() + " as admin: FRU device 2 (Slot2): not present: " + c.why),
              std::string::npos)
        << run.logFileText;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FruDeviceNotPresent,
    testing::Values(NotPresentCase{"UnknownToTheBmc", std::nullopt,
                                   "Get FRU Inventory Area Info: completion code CCh (Invalid data field in Request)"},
                    NotPresentCase{"WithoutAreas", fruImage(FruContent{}), "it holds no FRU data"}),
    [](const testing::TestParamInfo<NotPresentCase>& info) { return std::string(info.param.name); });

// A BMC that stops answering in the middle of a device: that device is a
// problem (the session's timeout), the ones read before are delivered.
TEST(FruDeviceFaults, ABmcFallingSilentLosesOnlyTheDevicesLeft) {
    ASSERT_FALSE(SimulatedBmc::simulatorPath().empty()) << "ipmi_sim is not installed (Debian package openipmi)";
    SimulatedBmc bmc(BmcSetup{
        false, {}, {kDevice0, {2, "PSU2", true, unitImage("S2")}, {3, "PSU3", true, unitImage("S3")}}, std::nullopt});
    ASSERT_TRUE(bmc.ready()) << bmc.problem();
    const std::uint16_t port = static_cast<std::uint16_t>(std::stoi(bmc.address().substr(10)));
    unsigned answers = 0;
    {
        const HostileBmc counting(Behaviour::silentAfter, port, 100000);
        const BmcRun honest = fruQuery(bmc, counting.address());
        ASSERT_EQ(honest.result.exitCode, 0) << honest.result.err;
        answers = counting.answered();
    }
    // The last answers: device 3's last Read FRU Data and the session's close.
    const HostileBmc falling(Behaviour::silentAfter, port, answers - 2);
    const BmcRun run = fruQuery(bmc, falling.address());
    EXPECT_EQ(run.result.exitCode, 4) << run.result.err;
    EXPECT_EQ(idsAndNames(run),
              (std::vector<std::pair<unsigned, std::string>>{{0, "Builtin FRU Device"}, {2, "PSU2"}}));
    EXPECT_NE(run.result.err.find("as admin: FRU device 3 (PSU3): reading its FRU data: no valid answer within 2 s\n"),
              std::string::npos)
        << run.result.err;
}

}  // namespace

}  // namespace spfw::test
