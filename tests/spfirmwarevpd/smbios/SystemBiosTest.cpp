// The system BIOS elements: their properties, one per node and structure, the
// service processor's record, and what a refused host step leaves behind.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SmbiosProfile.h"
#include "spdriver/Trace.h"
#include "torvin/TCIMValue.h"

namespace spfw::test {
namespace {

using NVeltroTorvin20::ECIMType;

// Both the class that is queried and the class in which host faults are planted, so a fault hits
// the very elements a query would deliver.
const char* const kBios = "VeltroSG_SystemBIOSElement";
// Logged at severity 0 when collecting is given up, as after a failed library load or a refused
// host step. A null handle or a failed read ends the walk without it, which is why many cases
// check that it is absent.
const char* const kCollectFailed = "Failed to collect BIOS data from smbios";

// Keeps one entry per delivered element, in delivery order. Comparing the result with an expected
// list therefore checks the number and order of the elements as well as the values.
std::vector<std::string> texts(const std::vector<Delivered>& delivered, const std::string& property) {
    std::vector<std::string> out;
    for (const Delivered& d : delivered) out.push_back(d.text(property));
    return out;
}

// Tells a property that was not delivered (nullopt) from one delivered as "" or "0". The cut
// structures need this: an absent address and an address of 0 are different results.
std::optional<std::string> textIfSet(const Delivered& delivered, const std::string& property) {
    if (!delivered.has(property)) return std::nullopt;
    return delivered.text(property);
}

// Nodes whose BIOS dot command was sent, in order.
std::vector<int> biosRecordNodes() {
    // Node numbers here are those of the driver, counted from 0, while SourceNode and the names
    // count from 1. Callers in loops expect only the sends made for the current host.
    std::vector<int> nodes;
    for (const auto& call : torvin::spdriver::trace()) {
        // The whole path is compared, so a request for the diagnostics record at 4.3.5.1.1 does
        // not count as one for the BIOS record.
        if (call.call == "sendDotCommand" && call.path == std::vector<std::uint8_t>{4, 3, 5, 1})
            nodes.push_back(call.node);
    }
    return nodes;
}

// Checks that the properties arrive in exactly this order, each with its CIM type. Comparing texts
// alone would let a UInt16 pass for a UInt8.
TEST(SystemBios, PropertiesInOrderWithTheirTypesAndValues) {
    // The inner array is one node's list of answers. The empty serial number replaces the default
    // "SN00001" and must still be delivered, as an empty string and not as a missing property.
    const json sp = dotServer({json::array({recordAnswer("4.3.5.1", "BIOS.BIN", {{"serialNumber", ""}})})});
    TestHost host(profileText("5301", structures({biosStructure()}), sp));
    const auto delivered = host.query({kBios});
    ASSERT_EQ(delivered.size(), 1u) << host.logText();
    const Delivered& bios = delivered[0];
    // The addresses follow from the structure: segment F000h times 16 is F0000h, and a ROM size
    // byte of 63 means 63 + 1 blocks of 64 KiB, 4 MiB, so the end is 4EFFFFh. "-[D6E150AUS-1.05]-"
    // is split into build number and version. The expected ReleaseDate text is taken from the
    // element itself, so the loop checks only the date's place and type.
    const struct {
        const char* name;
        ECIMType type;
        std::string text;
    } expected[] = {
        {"SourceNode", ECIMType::UInt8, "1"},
        {"Name", ECIMType::String, "System BIOS"},
        {"SoftwareElementState", ECIMType::UInt16, "3"},
        {"SoftwareElementID", ECIMType::String, "SP Firmware VPD Collector"},
        {"TargetOperatingSystem", ECIMType::UInt16, "66"},
        {"PrimaryBIOS", ECIMType::Boolean, "true"},
        {"LoadedStartingAddress", ECIMType::UInt64, std::to_string(0xF0000)},
        {"LoadedEndingAddress", ECIMType::UInt64, std::to_string(0xF0000 + 64 * 0x10000 - 1)},
        {"ReleaseDate", ECIMType::DateTime, bios.text("ReleaseDate")},
        {"Manufacturer", ECIMType::String, "Veltro"},
        {"Version", ECIMType::String, "1.05"},
        {"BuildNumber", ECIMType::String, "D6E150AUS"},
        {"FileName", ECIMType::String, "BIOS.BIN"},
        {"UniqueID", ECIMType::String, "UID00000001"},
        {"MachineTypeModel", ECIMType::String, "5301AC1"},
        {"SerialNumber", ECIMType::String, ""},  // all zero bytes in the record
    };
    // Must stop the test on a mismatch, since the loop indexes both lists by the same position.
    ASSERT_EQ(bios.properties.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(bios.properties[i].first, expected[i].name);
        EXPECT_EQ(bios.properties[i].second.GetType(), expected[i].type);
        EXPECT_EQ(bios.properties[i].second.ToString(), expected[i].text);
    }
    // Makes up for the release date that the table compares with itself: "03/29/2010" has to have
    // been parsed into the year 2010.
    EXPECT_EQ(bios.at("ReleaseDate").GetDateTime().year(), 2010u);
    EXPECT_TRUE(host.logged(3, "Entering SPFirmwareVpd::getBIOSstructure()"));
    EXPECT_TRUE(host.logged(3, "Exiting SPFirmwareVpd::getBIOSstructure()"));
}

// The reported node count decides how many elements one structure gives. Counts of 0 and 1 both
// give one element with a plain name; from 2 on each name gets a "Node n : " prefix. The qbmc flag
// changes only "System BIOS" into "UEFI".
TEST(SystemBios, OneElementPerNodeNamedByNodeCountAndFirmwareKind) {
    const std::vector<json> twoNodes = {{recordAnswer("4.3.5.1", "NODE1.BIN")}, {recordAnswer("4.3.5.1", "NODE2.BIN")}};
    struct Case {
        int bmcNodes;
        bool qbmc;
        std::vector<std::string> names, sourceNodes, fileNames;
        // Driver node numbers, one lower than the matching entries of sourceNodes.
        std::vector<int> askedNodes;
    } const cases[] = {
        {0, false, {"System BIOS"}, {"1"}, {"NODE1.BIN"}, {0}},
        {1, true, {"UEFI"}, {"1"}, {"NODE1.BIN"}, {0}},
        {2, false, {"Node 1 : System BIOS", "Node 2 : System BIOS"}, {"1", "2"}, {"NODE1.BIN", "NODE2.BIN"}, {0, 1}},
        {2, true, {"Node 1 : UEFI", "Node 2 : UEFI"}, {"1", "2"}, {"NODE1.BIN", "NODE2.BIN"}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bmcNodes) + (c.qbmc ? " UEFI" : " BIOS"));
        // Two nodes can answer in every case, whatever count is reported. With a count of 0 or 1,
        // NODE2.BIN must not turn up and node 1 must not be asked.
        const json sp = dotServer(twoNodes, {{"bmcNodes", c.bmcNodes}, {"qbmc", c.qbmc}});
        TestHost host(profileText("5301", structures({biosStructure()}), sp));
        const auto delivered = host.query({kBios});
        EXPECT_EQ(texts(delivered, "Name"), c.names);
        EXPECT_EQ(texts(delivered, "SourceNode"), c.sourceNodes);
        EXPECT_EQ(texts(delivered, "FileName"), c.fileNames);
        EXPECT_EQ(biosRecordNodes(), c.askedNodes);
    }
}

// SourceNode is a uint8: a 256th node could not be told from the first.
TEST(SystemBios, NodeCountCappedAt255) {
    // One structure and 256 reported nodes would give 256 elements without the cap. The last one
    // delivered is node 255, and the numbering has not wrapped round to 0.
    TestHost host(profileText("5301", structures({biosStructure()}), {{"kind", "none"}, {"bmcNodes", 256}}));
    const auto delivered = host.query({kBios});
    ASSERT_EQ(delivered.size(), 255u);
    EXPECT_EQ(delivered.back().text("SourceNode"), "255");
    EXPECT_EQ(delivered.back().text("Name"), "Node 255 : System BIOS");
}

// The SMBIOS part of the element does not depend on the service processor: each case delivers one
// element, and only the four properties taken from the record come and go.
TEST(SystemBios, ServiceProcessorRecordOnlyWhenItAnswers) {
    const json record = recordAnswer("4.3.5.1", "BIOS.BIN");
    struct Case {
        const char* what;
        json sp;
        bool recordProperties;
        // Separates a record that was not asked for (0) from one that was asked for in vain (1). A
        // failing BIOS command is sent once and not repeated, unlike the firmware layout commands,
        // which get a second try.
        std::size_t requests;
    } const cases[] = {
        {"record read", dotServer({json::array({record})}), true, 1},
        {"no service processor", {{"kind", "none"}}, false, 0},
        {"library absent", {{"kind", "absent"}}, false, 0},
        {"service processor unreachable", dotServer({json::array({record})}, {{"reachable", false}}), false, 0},
        {"command fails", dotServer({json::array({with(record, {{"fail", "always"}})})}), false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost host(profileText("5301", structures({biosStructure()}), c.sp));
        const auto delivered = host.query({kBios});
        ASSERT_EQ(delivered.size(), 1u) << host.logText();
        // BuildNumber is not listed because the SMBIOS version string supplies it even without a
        // service processor.
        for (const char* name : {"FileName", "UniqueID", "MachineTypeModel", "SerialNumber"}) {
            EXPECT_EQ(delivered[0].has(name), c.recordProperties) << name;
        }
        EXPECT_EQ(biosRecordNodes().size(), c.requests);
        // A record that cannot be had is an ordinary outcome and must not count as a failed
        // collection.
        EXPECT_FALSE(host.logged(0, kCollectFailed));
    }
}

// On machine types 5331, 5332 and 5333 the walk ends after the first structure, with a message
// naming the machine. The message comes even when nothing was read, as with no structures, a null
// handle or a failed read, so it does not prove that an element was built.
TEST(SystemBios, FirstStructureOnlyOnSomeMachineTypes) {
    const char* const coriol = "This machine is a Coriol. Finished collecting first SMBIOS record for 'System BIOS'.";
    const char* const zandt = "This machine is a Zandt. Finished collecting first SMBIOS record for 'System BIOS'.";
    const json two = structures({biosStructure({{"vendor", "First"}}), biosStructure({{"vendor", "Second"}})});
    struct Case {
        std::string machineType;
        json smbios;
        std::vector<std::string> vendors;
        const char* message;  // null: neither message
    } const cases[] = {
        {"5331", two, {"First"}, zandt},
        {"5332", two, {"First"}, coriol},
        {"5333", two, {"First"}, coriol},
        {"5301", two, {"First", "Second"}, nullptr},
        {"53310", two, {"First", "Second"}, nullptr},  // whole text compared
        {"5331", structures({}), {}, zandt},           // after the end of the structures
        {"5332", {{"load", "nullHandle"}}, {}, coriol},
        {"5331", structures({{{"readCode", 3}}, biosStructure()}), {}, zandt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machineType + " " + c.smbios.dump());
        TestHost host(profileText(c.machineType, c.smbios));
        EXPECT_EQ(texts(host.query({kBios}), "Manufacturer"), c.vendors);
        // These compare pointers, not text. That works because the table copies the very pointers
        // coriol and zandt, and a null message equals neither, so both log lines are then expected
        // to be absent.
        EXPECT_EQ(host.logged(3, coriol), c.message == coriol);
        EXPECT_EQ(host.logged(3, zandt), c.message == zandt);
        EXPECT_TRUE(host.logged(3, "Exiting SPFirmwareVpd::getBIOSstructure()"));
    }
}

// Sets the endings of the walk apart. Only a library that cannot be loaded is a failed collection;
// a null handle, a failed read and the end of the structures all leave by the normal exit. After a
// failed read the good structure behind it is not reached, hence 0 elements.
TEST(SystemBios, WalkOutcomes) {
    struct Case {
        const char* what;
        json smbios;
        std::size_t elements;
        std::vector<std::pair<int, std::string>> messages;  // each logged
        bool collectFailed;
    } const cases[] = {
        {"library cannot be loaded",
         {{"load", "fail"}, {"code", 7}},
         0,
         {{0, "getBIOSstructure: Unable to open SMBIOS lib error = 7"}},
         true},
        {"null handle",
         {{"load", "nullHandle"}},
         0,
         {{0,
           "SMBIOSInfo::getSMBIOSInfo - Invalid handle to extended BIOS data area. Unable to retrieve information "
           "from SMBIOS."},
          {3, "Exiting SPFirmwareVpd::getBIOSstructure()"}},
         false},
        {"failed read builds nothing and ends the walk",
         structures({{{"readCode", 3}}, biosStructure()}),
         0,
         {{3, "SMBIOSInfo::getSMBIOSInfo - smbios read operation failed! "}},
         false},
        {"end of the structures",
         structures({biosStructure(), biosStructure()}),
         2,
         {{3, "SMBIOSInfo::getSMBIOSInfo - read all smbios structures available for type 0"}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost host(profileText("5301", c.smbios));
        EXPECT_EQ(host.query({kBios}).size(), c.elements);
        for (const auto& [severity, text] : c.messages) EXPECT_TRUE(host.logged(severity, text)) << text;
        EXPECT_EQ(host.logged(0, kCollectFailed), c.collectFailed);
        // The exit trace and the failure message exclude each other: a failed collection skips the
        // exit line, and every other ending logs it.
        EXPECT_EQ(host.logged(3, "Exiting SPFirmwareVpd::getBIOSstructure()"), !c.collectFailed);
    }
}

// Strings past the 100-byte window or the string set, and load addresses.
TEST(SystemBios, StringsOutsideTheStructureReadAsEmpty) {
    // With its closing zero this vendor takes 100 bytes and just fits the window, but the strings
    // after it lie outside. One more letter puts the closing zero at byte 101, and then the vendor
    // itself reads as empty too.
    const std::string long99(99, 'V');
    const std::string long100(100, 'V');
    // In the hex case the formatted area is 12h (18) bytes long and names strings 5, 6 and 7,
    // while the set holds only "A". All three read as empty, yet the addresses stay, because they
    // come from numbers in the area. The largest ROM size byte gives (255 + 1) * 64 KiB, 16 MiB.
    struct Case {
        const char* what;
        json structure;
        std::string manufacturer, version, start, end;
        bool releaseDate;
    } const cases[] = {
        {"segment 0: no load address", biosStructure({{"startingSegment", 0}}), "Veltro", "1.05", "0", "0", true},
        {"largest ROM size byte", biosStructure({{"romSize", 255}}), "Veltro", "1.05", std::to_string(0xF0000),
         std::to_string(0xF0000 + 0x1000000 - 1), true},
        {"vendor fills the window exactly", biosStructure({{"vendor", long99}, {"version", nullptr}}), long99, "",
         std::to_string(0xF0000), std::to_string(0xF0000 + 64 * 0x10000 - 1), false},
        {"vendor ends past the window, the later strings too", biosStructure({{"vendor", long100}}), "", "",
         std::to_string(0xF0000), std::to_string(0xF0000 + 64 * 0x10000 - 1), false},
        {"string numbers past the set",
         {{"hex", "00 12 00 00 05 06 00 F0 07 3F 00 00 00 00 00 00 00 00 41 00 00"}},
         "",
         "",
         std::to_string(0xF0000),
         std::to_string(0xF0000 + 64 * 0x10000 - 1),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost host(profileText("5301", structures({c.structure})));
        const auto delivered = host.query({kBios});
        // An unreadable string costs only its own property; the element is still delivered.
        ASSERT_EQ(delivered.size(), 1u) << host.logText();
        EXPECT_EQ(delivered[0].text("Manufacturer"), c.manufacturer);
        EXPECT_EQ(delivered[0].text("Version"), c.version);
        EXPECT_EQ(delivered[0].text("LoadedStartingAddress"), c.start);
        EXPECT_EQ(delivered[0].text("LoadedEndingAddress"), c.end);
        // A date string that cannot be read leaves ReleaseDate out, whereas Manufacturer and
        // Version are compared as empty text.
        EXPECT_EQ(delivered[0].has("ReleaseDate"), c.releaseDate);
    }
}

// A BIOS structure whose formatted area is cut to `length` bytes, its length
// byte saying so, followed by the strings "A", "1.0" and "03/29/2010". The
// full area: vendor 1, version 2, segment F000h, date 3, the ROM size byte,
// and at 18h the extended ROM size word.
json cutBiosStructure(std::size_t length, std::uint8_t romSize, std::uint16_t extendedRomSize = 0) {
    // Byte 0 stays 0, which is the type number of a BIOS structure. The area is filled in full
    // first and cut afterwards, so that a caller may pass a ROM size even for a length that no
    // longer holds it.
    std::vector<std::uint8_t> area(0x1A, 0);
    area[4] = 1;
    area[5] = 2;
    area[6] = 0x00;
    area[7] = 0xF0;
    area[8] = 3;
    area[9] = romSize;
    // The word is stored low byte first: 0x4002 becomes 02 at 18h and 40 at 19h. A length of 19h
    // therefore keeps the low byte and loses the high one.
    area[0x18] = static_cast<std::uint8_t>(extendedRomSize);
    area[0x19] = static_cast<std::uint8_t>(extendedRomSize >> 8);
    // The length must be at least 2 for the length byte to exist, and at most 1Ah, beyond which
    // resize would add zeros instead of cutting.
    area.resize(length);
    area[1] = static_cast<std::uint8_t>(length);
    std::string hex;
    static const char kDigits[] = "0123456789ABCDEF";
    for (const std::uint8_t byte : area) hex += {kDigits[byte >> 4], kDigits[byte & 0xF], ' '};
    // The strings follow the cut area directly, so reading past the end would give a wrong value,
    // not nothing. At length 9 the byte at offset 9 is the 41h of "A", which would pass for a ROM
    // size of 66 blocks. The second zero at the end closes the set.
    hex += "41 00 31 2E 30 00 30 33 2F 32 39 2F 32 30 31 30 00 00";
    return {{"hex", hex}};
}

// Each case is one byte short of a field, or just long enough: a field the
// structure cannot hold is absent, never read from the strings that follow
// nor made up as 0. An absent string number names no string, like 0; absent
// addresses are left out.
TEST(SystemBios, FieldsAStructureIsTooShortForAreAbsent) {
    // Segment F000h times 16 is F0000h. A ROM size byte of 0 means one block of 64 KiB and ends at
    // FFFFFh; 63 means 64 blocks and ends at 4EFFFFh.
    const std::string start = std::to_string(0xF0000);
    const std::string end64k = std::to_string(0xF0000 + 0x10000 - 1);
    const std::string end4m = std::to_string(0xF0000 + 64 * 0x10000 - 1);
    struct Case {
        const char* what;
        json structure;
        std::string manufacturer, version;
        // Empty means that the property must be missing. With FFh in the size byte and a complete
        // extended word, the top two bits of the word choose the unit and the rest is the number:
        // 0020h is 32 MiB, 4002h is 2 GiB. If the word is cut, the byte's own 16 MiB applies.
        std::optional<std::string> start, end;
        bool releaseDate;
    } const cases[] = {
        {"header only: no field", cutBiosStructure(4, 0), "", "", {}, {}, false},
        {"vendor only", cutBiosStructure(5, 0), "A", "", {}, {}, false},
        {"one byte short of the segment", cutBiosStructure(7, 0), "A", "1.0", {}, {}, false},
        {"segment, short of the date and the ROM size", cutBiosStructure(8, 0), "A", "1.0", start, {}, false},
        {"one byte short of the ROM size", cutBiosStructure(9, 0), "A", "1.0", start, {}, true},
        {"ROM size byte 0: 64 KiB", cutBiosStructure(10, 0), "A", "1.0", start, end64k, true},
        {"ROM size byte 63", cutBiosStructure(0x12, 63), "A", "1.0", start, end4m, true},
        {"16 MiB or more, one byte short of the extended size", cutBiosStructure(0x19, 0xFF, 0x0020), "A", "1.0", start,
         std::to_string(0xF0000 + 0x1000000 - 1), true},
        {"extended size 32 MiB", cutBiosStructure(0x1A, 0xFF, 0x0020), "A", "1.0", start,
         std::to_string(0xF0000 + 0x2000000 - 1), true},
        {"extended size 2 GiB", cutBiosStructure(0x1A, 0xFF, 0x4002), "A", "1.0", start,
         std::to_string(0xF0000 + 0x80000000ULL - 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost host(profileText("5301", structures({c.structure})));
        const auto delivered = host.query({kBios});
        // Even a structure with nothing but its header gives an element.
        ASSERT_EQ(delivered.size(), 1u) << host.logText();
        const Delivered& bios = delivered[0];
        EXPECT_EQ(bios.text("Manufacturer"), c.manufacturer);
        EXPECT_EQ(bios.text("Version"), c.version);
        EXPECT_EQ(textIfSet(bios, "LoadedStartingAddress"), c.start);
        EXPECT_EQ(textIfSet(bios, "LoadedEndingAddress"), c.end);
        EXPECT_EQ(bios.has("ReleaseDate"), c.releaseDate);
        EXPECT_FALSE(host.logged(0, kCollectFailed));
    }
}

// Any of these refusals discards the half-built element, keeps those finished before it and ends
// the whole collection. ReleaseDate is missing from the table because its refusal is tolerated, as
// the next test shows.
TEST(SystemBios, RefusedStepDropsTheElementAndEndsTheWalk) {
    const struct {
        const char* property;  // null: the instance itself
        const char* message;
        // True for the properties taken from the service processor's record, which are set after
        // the second node has been asked for it.
        bool afterRecord = false;
    } steps[] = {
        {nullptr, "Error adding VeltroSG_SystemBIOSElement class"},
        {"SourceNode", "Error adding SourceNode"},
        {"Name", "Error adding Name"},
        {"SoftwareElementState", "Error adding SoftwareElementState"},
        {"SoftwareElementID", "Error adding SoftwareElementID"},
        {"TargetOperatingSystem", "Error adding TargetOperatingSystem"},
        {"PrimaryBIOS", "Error adding PrimaryBIOS"},
        {"LoadedStartingAddress", "Error adding LoadedStartingAddress"},
        {"LoadedEndingAddress", "Error adding LoadedEndingAddress"},
        {"Manufacturer", "Error adding Manufacturer"},
        {"Version", "Error adding Version"},
        {"BuildNumber", "Error adding Build Number"},
        {"FileName", "Error adding FileName", true},
        {"UniqueID", "Error adding UniqueID", true},
        {"MachineTypeModel", "Error adding MachineTypeModel", true},
        {"SerialNumber", "Error adding SerialNumber", true},
    };
    const json record = recordAnswer("4.3.5.1", "BIOS.BIN");
    const json sp = dotServer({json::array({record}), json::array({record})}, {{"bmcNodes", 2}});
    // Two structures on two nodes would give four elements without a fault, so what is missing
    // shows where the walk stopped.
    const json smbios = structures({biosStructure({{"vendor", "First"}}), biosStructure({{"vendor", "Second"}})});
    for (const auto& step : steps) {
        SCOPED_TRACE(step.message);
        // The second element (node 2 of the first structure) fails: the first
        // stays, and the second structure is never read.
        const json fault = step.property != nullptr
                               ? json{{"op", "SetProperty"}, {"class", kBios}, {"property", step.property}, {"nth", 2}}
                               : json{{"op", "CreateInstance"}, {"class", kBios}, {"nth", 2}};
        TestHost host(profileText("5301", smbios, sp, {{"faults", {fault}}}));
        const auto delivered = host.query({kBios});
        EXPECT_EQ(texts(delivered, "Name"), std::vector<std::string>{"Node 1 : System BIOS"});
        EXPECT_EQ(texts(delivered, "Manufacturer"), std::vector<std::string>{"First"});
        // Exactly one message shows that the step was not tried again for another node or
        // structure.
        EXPECT_EQ(host.countLogged(step.message), 1u);
        EXPECT_TRUE(host.logged(0, kCollectFailed));
        EXPECT_FALSE(host.logged(3, "Exiting SPFirmwareVpd::getBIOSstructure()"));
        // The second node's record is asked for only after its SMBIOS properties.
        EXPECT_EQ(biosRecordNodes().size(), step.afterRecord ? 2u : 1u);
    }
}

// BuildNumber is set after ReleaseDate, so its presence proves that building went on past the
// refused date. Both the refusal and the date failure are logged, but the collection does not
// count as failed.
TEST(SystemBios, RefusedReleaseDateOnlyLeavesTheDateOut) {
    const json fault = {{"op", "SetProperty"}, {"class", kBios}, {"property", "ReleaseDate"}};
    TestHost host(profileText("5301", structures({biosStructure()}), {{"kind", "none"}}, {{"faults", {fault}}}));
    const auto delivered = host.query({kBios});
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_FALSE(delivered[0].has("ReleaseDate"));
    EXPECT_TRUE(delivered[0].has("BuildNumber"));
    EXPECT_TRUE(host.logged(0, "Error adding ReleaseDate"));
    EXPECT_TRUE(host.logged(0, "failed to create CIMDateTime"));
    EXPECT_FALSE(host.logged(0, kCollectFailed));
}

}  // namespace
}  // namespace spfw::test
