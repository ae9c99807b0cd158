// The walk over the OEM-strings structures and the keys their strings are
// kept under.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SmbiosProfile.h"

namespace spfw::test {
namespace {

using Log = std::vector<std::pair<int, std::string>>;
using Map = std::map<std::string, std::string>;

// The log is compared as a whole, so these texts must match to the character, including the blank
// at the end of kFailed.
const char* const kEnter = "Entering SPFirmwareVpd::getType11()";
const char* const kExit = "Exiting SPFirmwareVpd::getType11()";
const char* const kFirst = "SMBIOSInfo::getSMBIOSInfo - Retrieving first SMBIOS structure";
const char* const kNext = "SMBIOSInfo::getSMBIOSInfo - Retrieving the next SMBIOS structure.";
const char* const kFailed = "SMBIOSInfo::getSMBIOSInfo - smbios read operation failed! ";
const char* const kEnd = "SMBIOSInfo::getSMBIOSInfo - read all smbios structures available for type 11";
const char* const kNullHandle =
    "SMBIOSInfo::getSMBIOSInfo - Invalid handle to extended BIOS data area. Unable to retrieve information from "
    "SMBIOS.";

// One SMBIOS source and all that getType11 leaves behind: its status, the complete log as level
// and text in order, and the map.
struct WalkCase {
    const char* what;
    json smbios;
    unsigned status;
    Log log;
    Map map;
};

// A library that cannot be loaded is the one case here with status 3 and without the exit message;
// a null handle or a failed read still gives 0. After each structure found, the walk logs kNext
// and reads again. With A and B there are two such lines, the second for the read that meets the
// end; the BIOS structure between them is passed over and adds none.
TEST(OemStringsWalk, MessagesStatusAndWhatIsRead) {
    // A string without brackets and without a known name is both key and value, so the map shows
    // which structures were read.
    const json oemA = oemStructure({"A"});
    const json oemB = oemStructure({"B"});
    const WalkCase cases[] = {
        {"library cannot be loaded",
         {{"load", "fail"}, {"code", 6}},
         3,
         {{3, kEnter}, {0, "getType11: Unable to open SMBIOS lib error = 6"}},
         {}},
        {"null handle", {{"load", "nullHandle"}}, 0, {{3, kEnter}, {0, kNullHandle}, {3, kExit}}, {}},
        {"no OEM strings structure",
         structures({biosStructure()}),
         0,
         {{3, kEnter}, {3, kFirst}, {3, kEnd}, {3, kExit}},
         {}},
        {"two structures",
         structures({oemA, biosStructure(), oemB}),
         0,
         {{3, kEnter}, {3, kFirst}, {3, kNext}, {3, kNext}, {3, kEnd}, {3, kExit}},
         {{"A", "A"}, {"B", "B"}}},
        {"failed read ends the walk",
         structures({oemA, {{"readCode", 3}}, oemB}),
         0,
         {{3, kEnter}, {3, kFirst}, {3, kNext}, {3, kFailed}, {3, kExit}},
         {{"A", "A"}}},
        {"end code in the middle",
         structures({oemA, {{"readCode", 5}}, oemB}),
         0,
         {{3, kEnter}, {3, kFirst}, {3, kNext}, {3, kEnd}, {3, kExit}},
         {{"A", "A"}}},
        {"other code ends the walk silently",
         structures({{{"readCode", 8}}, oemB}),
         0,
         {{3, kEnter}, {3, kFirst}, {3, kExit}},
         {}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost host(profileText("", c.smbios));
        unsigned status = 99;
        // Called directly because a query would also log the messages of the other collection
        // steps, such as getMachineType.
        host.plugin().getType11(status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(loggedTexts(host), c.log);
        EXPECT_EQ(host.plugin().OemStringMap, c.map);
    }
}

// Bracketed text becomes the value, and without brackets the whole string does. Names are searched
// for inside the string, with case respected, and the "System" and "Systems" spellings share one
// key. A Marrow adapter's key is the text before its first "-", with its trailing blank, so
// "Veltro Marrow Adapter 2 - other" meets a key already taken. The last Marrow string contains
// "Veltro Diagnostics", goes under that key and is dropped too. Blank strings leave no entry.
TEST(OemStringsKeys, EveryRowOfTheTableFirstValueWins) {
    const json smbios = structures({
        oemStructure({"Veltro Diagnostics -[DIAG77A-2.10]-", "Veltro Diagnostics -[DIAG99Z-9.99]-",
                      "veltro diagnostics 1.0", "Veltro Preboot Diagnostics (DSA) 1.00.55 -[A3YT55AUS-1.00.55]-"}),
        oemStructure({"Veltro Tessal Systems Management Processor -[TSP100-3.1]-",
                      "Veltro Tessal System Management Processor -[TSP200]-",
                      "Veltro Kelvar Systems Management Processor 1.2", "Veltro Kelvar System Management Processor 7"}),
        oemStructure({"Veltro Marrow Adapter 2 -[MRW1-1.0]-", "Veltro Marrow Adapter",
                      "Veltro Marrow Adapter 2 - other", "Veltro Marrow Adapter -[Veltro Diagnostics]-"}),
        oemStructure({" ", "\t \t", "Dell System", "5[0000]"}),
        oemStructure({}),
    });
    TestHost host(profileText("", smbios));
    // An empty list is enough to start collection, and the map is still filled once the query has
    // ended.
    host.query({});
    const Map expected = {
        {"5[0000]", "0000"},
        {"Dell System", "Dell System"},
        {"Veltro Diagnostics", "DIAG77A-2.10"},
        {"Veltro Kelvar System Management Processor", "Veltro Kelvar Systems Management Processor 1.2"},
        {"Veltro Marrow Adapter", "Veltro Marrow Adapter"},
        {"Veltro Marrow Adapter 2 ", "MRW1-1.0"},
        {"Veltro Preboot Diagnostics (DSA) 1.00.55 -[A3YT55AUS-1.00.55]-", "A3YT55AUS-1.00.55"},
        {"Veltro Tessal System Management Processor", "TSP100-3.1"},
        {"veltro diagnostics 1.0", "veltro diagnostics 1.0"},
    };
    EXPECT_EQ(host.plugin().OemStringMap, expected);
}

// Structures whose bytes do not keep to their own lengths.
TEST(OemStringsKeys, HostileStructuresStayInsideTheirWindow) {
    // 150 is above the 99 characters kept of a string, and 1030 is too long for the window.
    const std::string long150(150, 'L');
    const std::string long1030(1030, 'W');
    // A string that ends inside the window is cut to 99 characters, but one that runs past it is
    // dropped whole. The limit shows in two rows: 1023 characters and their NUL fill 1024 bytes
    // and are kept, while 1030 characters are not. Where the count promises 9 strings and one is
    // there, that one is kept.
    struct Case {
        const char* what;
        json structure;
        Map map;
    } const cases[] = {
        // Formatted area of 4 bytes: the count lies outside it ("A" = 0x41 would
        // read as 65 strings).
        {"no room for the count", {{"hex", "0B 04 00 00 41 00 00"}}, {}},
        {"count above the strings", {{"hex", "0B 05 00 00 09 41 00 00"}}, {{"A", "A"}}},
        {"string cut to 99 characters", oemStructure({long150}), {{std::string(99, 'L'), std::string(99, 'L')}}},
        {"string ends past the window, and so do the later ones", oemStructure({long1030, "Veltro Diagnostics"}), {}},
        // The strings after a long one start past its own end, not past what was kept of it.
        {"string after one cut to 99 characters",
         oemStructure({long150, "Veltro Diagnostics -[D1-2.0]-"}),
         {{std::string(99, 'L'), std::string(99, 'L')}, {"Veltro Diagnostics", "D1-2.0"}}},
        {"string whose NUL is the window's last byte, and none after it",
         oemStructure({std::string(1023, 'E'), "Veltro Diagnostics"}),
         {{std::string(99, 'E'), std::string(99, 'E')}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost host(profileText("", structures({c.structure})));
        unsigned status = 99;
        host.plugin().getType11(status);
        // Malformed contents do not count as a failed read, so the status stays 0.
        EXPECT_EQ(status, 0u);
        EXPECT_EQ(host.plugin().OemStringMap, c.map);
    }
}

TEST(MachineType, StoredAsTheHostGivesItAndVexaTypesFoundInside) {
    // An empty type and one with a blank inside are kept as they are, neither trimmed nor
    // replaced.
    for (const std::string type : {"5301", "", "x y"}) {
        // The null handle leaves the SMBIOS walk with nothing to read, and the machine type must
        // be stored all the same.
        TestHost host(profileText(type, {{"load", "nullHandle"}}));
        host.query({});
        EXPECT_EQ(host.plugin().machineType, type);
        EXPECT_TRUE(host.logged(3, "getMachineType() entered."));
        EXPECT_TRUE(host.logged(3, "getMachineType() completed."));
    }
    // The accepted numbers end at 5312: 5300 and 5313 lie just outside. "ab5310cd" matches because
    // 5310 may stand anywhere in the text, but its digits must be adjacent, so "53 01" does not
    // match.
    const struct {
        const char* type;
        bool vexa;
    } cases[] = {{"5301", true},  {"5312", true},  {"ab5310cd", true}, {"", false},
                 {"5300", false}, {"5313", false}, {"530", false},     {"53 01", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(spfirmwarevpd::SPFirmwareVpd::isVexaMachineType(c.type), c.vexa) << '"' << c.type << '"';
    }
}

}  // namespace
}  // namespace spfw::test
