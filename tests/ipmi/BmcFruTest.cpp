/*
 * Checks what torvin delivers when a BMC holds FRU inventory data, and when the plug-in's own VPD
 * for a power supply has to give way to it. Each test starts a simulated BMC with a list of FRU
 * devices and stops if it is not ready. The first three tests run torvin on a server profile and
 * read its output; the last drives the object manager inside the test process. The serial number
 * K1A0B3 marks the plug-in's own VPD, while PSU1 or S1 come from the BMC, so an answer shows its
 * source.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "BmcRun.h"
#include "FruImage.h"
#include "SimulatedBmc.h"
#include "spdriver/BmcConnection.h"
#include "spdriver/SimulatedServer.h"
#include "torvincore/ObjectManager.h"
#include "torvincore/Schema.h"

namespace spfw::test {

namespace {

// A server whose SP reports one power supply's VPD: the plug-in builds its own
// VeltroSG_Vpd instance unless IPMI FRU data takes its place.
const char* const kServerWithVpd =
    R"({"format": 1, "description": "Dot SP with one power supply", "machineType": "8870",
  "sp": {"kind": "dot", "nodes": [{"counts": {"4.3.5.12": 1}, "dot": [
    {"path": "4.3.5.12.1", "data": "00 00 80 00",
     "answer": {"vpd": {"partNumber": "39Y7201", "fruNumber": "39Y7200", "serialNumber": "K1A0B3", "vendor": "ACPS",
                        "slot": "1"}}}]}]}})";

// Fills both areas with different values, so that a test can tell which one a property came from:
// for serial "S1" the product area holds S1 and PP-750, the board area S1B and BP-1. The areas
// take their last two fields in opposite order: the board's serial number comes before its part
// number, the product's after it.
Bytes powerSupplyImage(const std::string& serial) {
    return fruImage(BoardArea{"Acme Power", "PSU board", serial + "B", "BP-1"},
                    ProductArea{"Acme", "PSU 750W", "PP-750", serial});
}

// One row of the table below: the FRU devices given to the BMC and what the host must then see. In
// these rows ownVpdServed is true just where message tells of no instance, since a single FRU
// instance is enough to displace the plug-in's VPD.
struct FruCase {
    const char* name;
    std::vector<FruSetup> frus;
    // Compared whole with a log entry, so the count and the final full stop matter.
    std::string message;
    bool ownVpdServed;
    std::string problem;  // the stderr line's end; empty: exit 0
};

class FruThroughBmc : public testing::TestWithParam<FruCase> {};

TEST_P(FruThroughBmc, DecidesWhichVpdTheHostSees) {
    const FruCase& c = GetParam();
    ASSERT_FALSE(SimulatedBmc::simulatorPath().empty()) << "ipmi_sim is not installed (Debian package openipmi)";
    // The first value leaves out the simulator's module that answers the Vexa card's requests.
    // Reading FRU data does not need it, so the answer beside it stays empty.
    SimulatedBmc bmc(BmcSetup{false, {}, c.frus, std::nullopt});
    ASSERT_TRUE(bmc.ready()) << bmc.problem();
    const BmcRun run = runAgainstBmc(kServerWithVpd, BmcTarget{bmc.address(), bmc.passwordFile()}, {"VeltroSG_Vpd"});
    // An ASSERT, so that a run that ended otherwise stops here with its standard error shown,
    // before logged and instances parse its JSON.
    ASSERT_EQ(run.result.exitCode, c.problem.empty() ? 0 : 4) << run.result.err;
    if (!c.problem.empty()) {
        EXPECT_NE(run.result.err.find(c.problem + "\n"), std::string::npos) << run.result.err;
    }
    EXPECT_TRUE(run.logged(c.message)) << run.result.err;
    // The profile has one power supply, so the plug-in's own VPD is one instance or none.
    EXPECT_EQ(run.instances("VeltroSG_Vpd").size(), c.ownVpdServed ? 1u : 0u) << run.result.out;
    expectPasswordNowhere(run);
}

// An instance needs both a locator with a name and data to read. Two full devices give 2; without
// data for device 2 the count is 1, which still displaces the plug-in's VPD. In the last row
// device 1 has data but an empty name and device 2 a name but no data, so the count is 0 and the
// plug-in's VPD stays. The row names become part of the test names, where GoogleTest takes no
// blanks or dashes.
INSTANTIATE_TEST_SUITE_P(
    Cases, FruThroughBmc,
    testing::Values(FruCase{"TwoDevices",
                            {{1, "PSU1", true, powerSupplyImage("S1")}, {2, "PSU2", true, powerSupplyImage("S2")}},
                            "spfirmwarevpd: There are 2 VeltroSG_IPMIFRU instances.",
                            false,
                            ""},
                    FruCase{"OneOfTwoLocatedDevicesHasData",
                            {{1, "PSU1", true, powerSupplyImage("S1")}, {2, "PSU2", true, std::nullopt}},
                            "spfirmwarevpd: There is one VeltroSG_IPMIFRU instance.",
                            false,
                            ""},
                    FruCase{"NoDevices", {}, "spfirmwarevpd: There is no VeltroSG_IPMIFRU instance.", true, ""},
                    FruCase{"DataNoLocatorNames",
                            {{1, "", true, powerSupplyImage("S1")}, {2, "PSU2", true, std::nullopt}},
                            "spfirmwarevpd: There is no VeltroSG_IPMIFRU instance.",
                            true,
                            ""}),
    [](const testing::TestParamInfo<FruCase>& info) { return std::string(info.param.name); });

// The class a user asks for by itself is answered by the BMC's FRUs.
TEST(BmcFruInstances, AreWhatTheIpmiFruClassDelivers) {
    ASSERT_FALSE(SimulatedBmc::simulatorPath().empty()) << "ipmi_sim is not installed (Debian package openipmi)";
    SimulatedBmc bmc(BmcSetup{false,
                              {},
                              {{1, "PSU1", true, powerSupplyImage("S1")}, {2, "PSU2", true, powerSupplyImage("S2")}},
                              std::nullopt});
    ASSERT_TRUE(bmc.ready()) << bmc.problem();
    // The class is asked for as ipmi-fru, but its instances come back under the name
    // VeltroSG_IPMIFRU.
    const BmcRun run = runAgainstBmc(kServerWithVpd, BmcTarget{bmc.address(), bmc.passwordFile()}, {"ipmi-fru"});
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    const auto frus = run.instances("VeltroSG_IPMIFRU");
    // Has to stop the test on a mismatch, as the next lines index frus[0] and frus[1]. They also
    // count on device 1 coming before device 2.
    ASSERT_EQ(frus.size(), 2u) << run.result.out;
    EXPECT_EQ(BmcRun::property(frus[0], "Name"), "PSU1");
    EXPECT_EQ(BmcRun::property(frus[1], "SerialNumber"), "S2");
}

// The plug-in hands the parts to the FRU class once it finds FRU instances,
// and delivers no VPD of them: the default query (no class named) then
// carries that class, in every format, so that the parts do not vanish. A BMC
// without FRU devices leaves the plug-in its own VPD, and the default query
// its own classes.
TEST(BmcFruInstances, AreInTheDefaultAnswerWhereThePluginLeavesThePartsToThem) {
    ASSERT_FALSE(SimulatedBmc::simulatorPath().empty()) << "ipmi_sim is not installed (Debian package openipmi)";
    SimulatedBmc bmc(
        BmcSetup{false, {}, {{1, "PSU1", true, powerSupplyImage("S1")}, {2, "PSU2", true, powerSupplyImage("S2")}}, std::nullopt});
    ASSERT_TRUE(bmc.ready()) << bmc.problem();
    // The default query asks for the tape firmware too, which reads the tape drives.
    nlohmann::json server = nlohmann::json::parse(kServerWithVpd);
    server["host"]["classes"]["VeltroSG_TapeDrive"] = nlohmann::json::array();
    const TempProfile profile(server.dump());
    // Names no class, which makes it the default query. The password file is that of bmc whatever
    // the address, so the second BMC below is queried with the first one's file and both must
    // accept the same password.
    auto query = [&](const std::string& address, const std::string& format) {
        return runTorvin({"query", "--profile", profile.path(), "--bmc", address, "--bmc-user", kBmcUser,
                          "--bmc-password-file", bmc.passwordFile(), "--format", format});
    };
    for (const char* format : {"table", "json", "mof", "prometheus"}) {
        const TorvinResult run = query(bmc.address(), format);
        ASSERT_EQ(run.exitCode, 0) << format << ":\n" << run.err;
        for (const char* shown : {"VeltroSG_IPMIFRU", "PSU1", "PSU2"}) {
            EXPECT_NE(run.out.find(shown), std::string::npos) << format << " lacks " << shown << ":\n" << run.out;
        }
        EXPECT_EQ(run.out.find("K1A0B3"), std::string::npos) << format << ": the plug-in's own VPD:\n" << run.out;
    }
    const nlohmann::json doc = query(bmc.address(), "json").json();
    // Refers into doc, so the parsed document has to stay in a variable of its own.
    const auto& asked = doc["queries"][0]["classes"];
    // Calling back() on an empty array is undefined, so the test must stop here first.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), "VeltroSG_IPMIFRU") << "after the plug-in's classes: " << asked;

    SimulatedBmc empty(BmcSetup{false, {}, {}, std::nullopt});
    ASSERT_TRUE(empty.ready()) << empty.problem();
    const TorvinResult own = query(empty.address(), "json");
    ASSERT_EQ(own.exitCode, 0) << own.err;
    const nlohmann::json ownDoc = own.json();
    const auto& ownAsked = ownDoc["queries"][0]["classes"];
    EXPECT_EQ(std::find(ownAsked.begin(), ownAsked.end(), "VeltroSG_IPMIFRU"), ownAsked.end()) << ownAsked;
    // The serial number that had to be missing above must be present here, which also shows that
    // the earlier search looked for a text torvin does print.
    EXPECT_NE(own.out.find("K1A0B3"), std::string::npos) << own.out;
}

// Copies an instance's properties into a map by name; if a name came twice, the later value would
// win. The cast to a reference throws std::bad_cast for an instance that is not a CimInstance.
std::map<std::string, NVeltroTorvin20::TCIMValue> propertiesOf(
    const boost::shared_ptr<NVeltroTorvin20::ICIMInstance>& i) {
    std::map<std::string, NVeltroTorvin20::TCIMValue> out;
    for (const auto& p : dynamic_cast<torvin::core::CimInstance&>(*i).properties()) out[p.name()] = p.value;
    return out;
}

// The instances as the host's object manager hands them to any plug-in.
TEST(BmcFruInstances, CarryTheLocatorsNameAndTheInventorysFields) {
    ASSERT_FALSE(SimulatedBmc::simulatorPath().empty()) << "ipmi_sim is not installed (Debian package openipmi)";
    // Nine bytes: a control byte, Wid, the byte FFh, get and a blank. Only Widget is expected
    // back, so the unprintable bytes must be dropped inside the text too, and the blank at its
    // end.
    const std::string noisy = std::string("\x01Wid\xffget ", 9);
    // The board stands in field by field: the Fan's product area has only a name, so its
    // manufacturer, part number and serial number come from the board (Veltro, FB-2, F1). Five
    // records leave three devices, 3, 4 and 5, and the first record for device 3 gives its name:
    // PSU1, not "PSU1 again".
    SimulatedBmc bmc(BmcSetup{
        false,
        {},
        {
            {3, "PSU1", true, powerSupplyImage("S1")},
            // The board's fields stand in for what the product area leaves out.
            {4, "Planar", true, fruImage(BoardArea{"Veltro", "Planar X", "Y010UF", "44E5081"}, std::nullopt)},
            {5, "Fan", true, fruImage(BoardArea{"Veltro", "Fan board", "F1", "FB-2"}, ProductArea{"", noisy, "", ""})},
            {3, "PSU1 again", true, std::nullopt},        // a second record for device 3: one device
            {7, "Riser", false, powerSupplyImage("S7")},  // a SEEPROM on a private bus: not read
        },
        std::nullopt});
    ASSERT_TRUE(bmc.ready()) << bmc.problem();

    // No torvin command line sets things up here, so the test does it by hand. The schema and the
    // BMC's address must be in place before the class is looked up and enumerated below.
    torvin::core::Schema schema;
    schema.addDirectory(SPFW_SCHEMA_DIR);
    torvin::core::ObjectManager& om = torvin::core::ObjectManager::instance();
    om.setSchema(std::move(schema));
    om.configure({});
    torvin::spdriver::useSimulatedServer({});
    const auto address = torvin::spdriver::parseBmcAddress(bmc.address());
    torvin::spdriver::useBmc({address, kBmcUser, torvin::spdriver::PasswordFile{bmc.passwordFile()}});

    std::vector<boost::shared_ptr<NVeltroTorvin20::ICIMInstance>> found;
    om.rootNamespace()
        ->GetClass("VeltroSG_IPMIFRU", NVeltroTorvin20::CallContext())
        ->EnumerateInstances(NVeltroTorvin20::TAddToVectorCallback<NVeltroTorvin20::ICIMInstance>(found), true,
                             NVeltroTorvin20::CallContext());
    // Also guards the loop below, which runs over found but indexes expected, an array of three
    // rows.
    ASSERT_EQ(found.size(), 3u);
    struct Expected {
        unsigned id;
        const char *name, *manufacturer, *product, *part, *serial;
    };
    const Expected expected[] = {
        {3, "PSU1", "Acme", "PSU 750W", "PP-750", "S1"},
        {4, "Planar", "Veltro", "Planar X", "44E5081", "Y010UF"},
        {5, "Fan", "Veltro", "Widget", "FB-2", "F1"},
    };
    for (std::size_t i = 0; i < found.size(); ++i) {
        // Looking up with operator[] adds a default value for a missing name, so p cannot be
        // const.
        auto p = propertiesOf(found[i]);
        EXPECT_EQ(p["FRUDeviceID"].ToString(), std::to_string(expected[i].id));
        EXPECT_EQ(p["Name"].ToString(), expected[i].name);
        EXPECT_EQ(p["Manufacturer"].ToString(), expected[i].manufacturer);
        EXPECT_EQ(p["ProductName"].ToString(), expected[i].product);
        EXPECT_EQ(p["PartNumber"].ToString(), expected[i].part);
        EXPECT_EQ(p["SerialNumber"].ToString(), expected[i].serial);
    }
    // The same call that came before useBmc, made while the simulated BMC still exists, since
    // locals go only at the end of the test.
    torvin::spdriver::useSimulatedServer({});
}

}  // namespace

}  // namespace spfw::test
