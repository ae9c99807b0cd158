// torvin's VeltroSG_IPMIFRU against the field's two FRU readers on the same
// simulated BMC over RMCP+: FreeIPMI's ipmi-fru and ipmitool's `fru print`,
// device by device and field by field, on BMCs of 1, 9, 40 and 64 devices.
#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <map>
#include <sstream>

#include "BmcRun.h"
#include "FruImage.h"
#include "SimulatedBmc.h"
#include "TempDir.h"

namespace spfw::test {

namespace {

const char* const kNoSp = R"({"format": 1, "description": "no SP", "machineType": "8870", "sp": {"kind": "none"}})";

// A device's fields as one of the readers prints them: label -> value, the
// custom fields of an area joined by "; " under their label.
using Fields = std::map<std::string, std::string>;
// Device ID -> its name and fields.
using Devices = std::map<unsigned, std::pair<std::string, Fields>>;

// Every field of every area, different for each device.
FruContent contentOf(unsigned id) {
    const std::string n = std::to_string(id);
    FruContent content;
    content.chassis.emplace();
    // Eight codes in turn, 0x11 to 0x18: device 8 has the type of device 0 again, and the strings
    // tell the two apart.
    content.chassis->type = static_cast<std::uint8_t>(0x11 + id % 8);
    content.chassis->partNumber = "CP-" + n;
    content.chassis->serialNumber = "CS-" + n;
    content.chassis->custom = {"chassis extra " + n};
    content.board.emplace();
    content.board->area = BoardArea{"Board Maker " + n, "Board " + n, "BS-" + n, "BP-" + n};
    // 1441 minutes are a day and a minute, so neighbouring devices differ in both date and time.
    // Device 0 was made on 2022-08-14 at 05:20, device 1 on 2022-08-15 at 05:21. The largest value
    // here, for device 63, is 14090783 and fits the three bytes the FRU format has for it.
    content.board->minutesSince1996 = 14000000 + id * 1441;
    content.board->fruFileId = "bfile" + n;
    // Two custom fields make the joining matter: device 4 must come out as "board extra 4; second
    // 4".
    content.board->custom = {"board extra " + n, "second " + n};
    content.product.emplace();
    content.product->area = ProductArea{"Maker " + n, "Unit " + n, "PP-" + n, "PS-" + n};
    content.product->version = "v" + n;
    content.product->assetTag = "asset " + n;
    content.product->fruFileId = "pfile" + n;
    content.product->custom = {"product extra " + n};
    return content;
}

// IDs run from 0 without gaps. Device 0 gets an empty name, the others "Unit1", "Unit2" and so on,
// which the test later compares with the names the readers print.
BmcSetup bmcWith(unsigned devices) {
    BmcSetup setup{false, {}, {}, std::nullopt};
    for (unsigned id = 0; id < devices; ++id) {
        setup.frus.push_back(
            {static_cast<std::uint8_t>(id), id == 0 ? "" : "Unit" + std::to_string(id), true, fruImage(contentOf(id))});
    }
    return setup;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    // Text of spaces alone gives an empty string; without this return substr would throw on npos.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "Header: NAME (ID 0Ah)" or "Header : NAME (ID 10)" lines start a device;
// "Label: value" (or "Label : value") lines are its fields.
Devices parseReader(const std::string& out, const std::string& header, int idBase) {
    // Lines before the first header belong to no device and are skipped while `fields` is null.
    // The pointer into the map stays valid as further devices are added, because std::map does not
    // move its elements.
    Devices devices;
    Fields* fields = nullptr;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // Splitting at the first colon keeps the later ones in the value, as in a time of day.
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string label = trimmed(line.substr(0, colon)), value = trimmed(line.substr(colon + 1));
        if (label == header) {
            // The last "(ID " counts, so a name may contain the same text. Reading starts four
            // characters on and stops at the first character that is no digit of the base: "0Ah)"
            // in base 16 and "10)" in base 10 both give 10. The name ends before the space in
            // front of the bracket.
            const auto open = value.rfind("(ID ");
            const unsigned id = static_cast<unsigned>(std::stoul(value.substr(open + 4), nullptr, idBase));
            devices[id].first = value.substr(0, open - 1);
            fields = &devices[id].second;
        } else if (fields != nullptr) {
            // A label seen again in the same device is appended, not overwritten. This gathers
            // custom fields, and also the two file IDs that ipmi-fru prints under one label.
            std::string& slot = (*fields)[label];
            slot += (slot.empty() ? "" : "; ") + value;
        }
    }
    return devices;
}

// ipmi-fru's labels (TZ=UTC) and ipmitool's, for each property; ipmitool
// does not print the FRU file IDs, and ipmi-fru gives both the one label.
struct Column {
    const char *property, *ipmiFru, *ipmitool;
};
// Holds the properties whose text must be the same in all three outputs. The manufacturing date
// and the file IDs are compared apart, in the test, because their form differs between the
// readers.
const Column kColumns[] = {
    {"ChassisType", "FRU Chassis Type", "Chassis Type"},
    {"ChassisPartNumber", "FRU Chassis Part Number", "Chassis Part Number"},
    {"ChassisSerialNumber", "FRU Chassis Serial Number", "Chassis Serial"},
    {"ChassisExtra", "FRU Chassis Custom Info", "Chassis Extra"},
    {"BoardManufacturer", "FRU Board Manufacturer", "Board Mfg"},
    {"BoardProductName", "FRU Board Product Name", "Board Product"},
    {"BoardSerialNumber", "FRU Board Serial Number", "Board Serial"},
    {"BoardPartNumber", "FRU Board Part Number", "Board Part Number"},
    {"BoardExtra", "FRU Board Custom Info", "Board Extra"},
    {"ProductAreaManufacturer", "FRU Product Manufacturer Name", "Product Manufacturer"},
    {"ProductAreaName", "FRU Product Name", "Product Name"},
    {"ProductAreaPartNumber", "FRU Product Part/Model Number", "Product Part Number"},
    {"ProductAreaVersion", "FRU Product Version", "Product Version"},
    {"ProductAreaSerialNumber", "FRU Product Serial Number", "Product Serial"},
    {"ProductAreaAssetTag", "FRU Product Asset Tag", "Product Asset Tag"},
    {"ProductAreaExtra", "FRU Product Custom Info", "Product Extra"},
};

// A value that is no string becomes empty, so it fails the check for emptiness instead of
// throwing.
std::string text(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : ""; }

// The parameter is the number of devices on the BMC.
class FruAgainstTheFieldsReaders : public testing::TestWithParam<unsigned> {};

TEST_P(FruAgainstTheFieldsReaders, GiveEveryDeviceAndField) {
    const unsigned count = GetParam();
    ASSERT_FALSE(SimulatedBmc::simulatorPath().empty()) << "ipmi_sim is not installed (Debian package openipmi)";
    SimulatedBmc bmc(bmcWith(count));
    ASSERT_TRUE(bmc.ready()) << bmc.problem();
    const BmcRun run = runAgainstBmc(kNoSp, BmcTarget{bmc.address(), bmc.passwordFile()}, {"ipmi-fru"});
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

    // The password goes to each reader in a file, never on a command line.
    const TempDir cache;
    const std::string config = cache.writeText("freeipmi.conf", "password " + kBmcPassword + "\n").string();
    // HOME and the SDR cache lie in the fresh directory, so neither a user's settings nor records
    // cached from another BMC at the same address take part. TZ=UTC makes the printed dates
    // comparable with torvin's digits.
    std::vector<std::string> ipmiFru = {"env",
                                        "TZ=UTC",
                                        "HOME=" + cache.path().string(),
                                        "ipmi-fru",
                                        "--config-file",
                                        config,
                                        "-h",
                                        bmc.address(),
                                        "-u",
                                        kBmcUser,
                                        "-l",
                                        "OPERATOR",
                                        "-I",
                                        "3",
                                        "-D",
                                        "LAN_2_0",
                                        "-W",
                                        "opensesspriv",
                                        "--sdr-cache-directory",
                                        cache.path().string()};
    // Device 0 alone: the BMC has no SDR record, and ipmi-fru takes an empty
    // repository for a broken one.
    if (count == 1) ipmiFru.push_back("--ignore-sdr-cache");
    const TorvinResult freeipmi = runProgram(ipmiFru);
    ASSERT_EQ(freeipmi.exitCode, 0) << freeipmi.err;
    const TorvinResult ipmitool =
        runProgram({"ipmitool", "-I", "lanplus", "-H", "127.0.0.1", "-p", bmc.address().substr(10), "-U", kBmcUser,
                    "-f", bmc.passwordFile(), "-C", "3", "-L", "OPERATOR", "fru", "print"});
    const Devices byFreeipmi = parseReader(freeipmi.out, "FRU Inventory Device", 16);
    const Devices byIpmitool = parseReader(ipmitool.out, "FRU Device Description", 10);

    const auto frus = run.instances("VeltroSG_IPMIFRU");
    // Two empty sides agree on nothing.
    ASSERT_EQ(frus.size(), count) << run.result.out;
    // The maps are keyed by device ID, so their sizes count distinct IDs.
    ASSERT_EQ(byFreeipmi.size(), count) << freeipmi.out;
    ASSERT_EQ(byIpmitool.size(), count) << ipmitool.out;
    for (const auto& fru : frus) {
        const unsigned id = BmcRun::property(fru, "FRUDeviceID").get<unsigned>();
        SCOPED_TRACE("FRU device " + std::to_string(id));
        ASSERT_TRUE(byFreeipmi.count(id) && byIpmitool.count(id));
        const Fields& freeipmiFields = byFreeipmi.at(id).second;
        const Fields& ipmitoolFields = byIpmitool.at(id).second;
        // Device 0 was set up without a name, so there is no common one to compare.
        if (id != 0) {
            EXPECT_EQ(text(BmcRun::property(fru, "Name")), byFreeipmi.at(id).first);
            EXPECT_EQ(text(BmcRun::property(fru, "Name")), byIpmitool.at(id).first);
        }
        for (const Column& column : kColumns) {
            const std::string ours = text(BmcRun::property(fru, column.property));
            // A label the reader did not print counts as empty below, so an empty value on
            // torvin's side would match it and prove nothing.
            EXPECT_FALSE(ours.empty()) << column.property;
            EXPECT_EQ(ours, freeipmiFields.count(column.ipmiFru) ? freeipmiFields.at(column.ipmiFru) : "")
                << column.property << " against ipmi-fru's " << column.ipmiFru;
            EXPECT_EQ(ours, ipmitoolFields.count(column.ipmitool) ? ipmitoolFields.at(column.ipmitool) : "")
                << column.property << " against ipmitool's " << column.ipmitool;
        }
        // Board first, then product, joined as the parser joins repeated labels: "bfile3; pfile3"
        // for device 3.
        const std::string fileIds =
            text(BmcRun::property(fru, "BoardFRUFileID")) + "; " + text(BmcRun::property(fru, "ProductAreaFRUFileID"));
        EXPECT_EQ(fileIds, freeipmiFields.at("FRU FRU File ID"));
        // ipmi-fru prints the time as mm/dd/yy - hh:mm:ss, ipmitool as ctime does.
        const std::string made = text(BmcRun::property(fru, "BoardManufacturingDate"));
        // The slices below need the fixed layout, a CIM datetime that begins with yyyymmddhhmmss.
        // Device 0's "20220814052000" becomes "08/14/22 - 05:20:00" for ipmi-fru.
        ASSERT_EQ(made.size(), 25u) << made;
        const std::string asFreeipmi = made.substr(4, 2) + "/" + made.substr(6, 2) + "/" + made.substr(2, 2) + " - " +
                                       made.substr(8, 2) + ":" + made.substr(10, 2) + ":" + made.substr(12, 2);
        EXPECT_EQ(asFreeipmi, freeipmiFields.at("FRU Board Manufacturing Date/Time"));
        std::tm utc{};
        // std::tm counts years from 1900 and months from 0.
        utc.tm_year = std::stoi(made.substr(0, 4)) - 1900;
        utc.tm_mon = std::stoi(made.substr(4, 2)) - 1;
        utc.tm_mday = std::stoi(made.substr(6, 2));
        utc.tm_hour = std::stoi(made.substr(8, 2));
        utc.tm_min = std::stoi(made.substr(10, 2));
        utc.tm_sec = std::stoi(made.substr(12, 2));
        // Going to seconds and back fills in the weekday, which the property does not carry but
        // ipmitool prints. timegm reads the fields as UTC, whatever the time zone of the machine.
        const std::time_t seconds = timegm(&utc);
        gmtime_r(&seconds, &utc);
        std::array<char, 64> asIpmitool{};
        // %e pads a one-digit day with a space, as ctime does. Device 0 gives "Sun Aug 14 05:20:00
        // 2022 UTC".
        std::strftime(asIpmitool.data(), asIpmitool.size(), "%a %b %e %H:%M:%S %Y UTC", &utc);
        EXPECT_EQ(asIpmitool.data(), ipmitoolFields.at("Board Mfg Date"));
    }
}

// One device is device 0 alone, the run that needs --ignore-sdr-cache. With 9 the IDs read the
// same in hex and decimal; 40 and 64 go beyond that, where 39 is 27h.
INSTANTIATE_TEST_SUITE_P(Devices, FruAgainstTheFieldsReaders, testing::Values(1u, 9u, 40u, 64u));

}  // namespace

}  // namespace spfw::test
