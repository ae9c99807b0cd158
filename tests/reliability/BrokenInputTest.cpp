// Broken input from outside, end to end through torvin: a broken profile is
// refused before anything runs, a broken dump file is walked as far as it
// holds and the rest is logged.
#include <gtest/gtest.h>

#include <fstream>

#include "RunTorvin.h"

namespace spfw::test {

using Bytes = std::vector<std::uint8_t>;

namespace {

// One refused profile. The fault is matched as the start of the message only, so a row can stop
// where the rest would be the JSON parser's own wording or a temporary path.
struct BrokenProfile {
    const char* what;
    std::string json;
    std::string fault;  // what the message says after "FILE: "
};

// A profile whose one node answers one dot command with these fields.
std::string withDot(const std::string& fields) {
    // The fields land inside the innermost object, which is why the faults of these rows start
    // with /sp/nodes/0/dot/0.
    return R"({"format": 1, "sp": {"kind": "dot", "nodes": [{"dot": [{)" + fields + "}]}]}}";
}

TEST(BrokenProfile, IsRefusedWithItsPathAndExitCodeTwoBeforeAnythingRuns) {
    // Bad hex is located by character, counted from 1 with spaces included: in "0A 7" the lone
    // digit is character 4, in "00 18 ZZ" the first Z is character 7. 1e999 does not fit a double,
    // so parsing already fails, while 1e300 parses and is refused later as no integer.
    const BrokenProfile cases[] = {
        {"syntax error", R"({"format": 1, "sp": {"kind": "dot",})", "not valid JSON: "},
        {"unknown key in a section", R"({"format": 1, "sp": {"kind": "dot", "reachble": false}})",
         "/sp/reachble: unknown key \"reachble\""},
        {"wrong type", R"({"format": 1, "sp": {"reachable": "yes"}})", "/sp/reachable: expected a boolean, found text"},
        {"wrong type in a structure", R"({"format": 1, "smbios": {"structures": [{"type": 0, "vendor": 5}]}})",
         "/smbios/structures/0/vendor: expected text, found a number"},
        {"bad hex", withDot(R"("path": "4.3.5.7", "answer": "0A 7")"),
         "/sp/nodes/0/dot/0/answer: bad hex at character 4"},
        {"bad hex in a structure", R"({"format": 1, "smbios": {"structures": [{"hex": "00 18 ZZ"}]}})",
         "/smbios/structures/0/hex: bad hex at character 7"},
        {"bad path", withDot(R"("path": "4.3..7", "answer": "00")"),
         "/sp/nodes/0/dot/0/path: expected \"4.3.5.6.1\"-style text"},
        {"path element past a byte", withDot(R"("path": "4.3.5.256", "answer": "00")"),
         "/sp/nodes/0/dot/0/path: expected \"4.3.5.6.1\"-style text"},
        {"missing dump file", R"({"format": 1, "smbios": {"dump": "no-such-dump.bin"}})", "/smbios/dump: dump file "},
        {"dump file that is a folder", R"({"format": 1, "smbios": {"dump": "."}})", "/smbios/dump: dump file "},
        {"number beyond a double", R"({"format": 1, "sp": {"bmcNodes": 1e999}})", "not valid JSON: "},
        {"number beyond an integer", R"({"format": 1, "sp": {"bmcNodes": 1e300}})",
         "/sp/bmcNodes: expected an integer, found a number"},
    };
    for (const BrokenProfile& c : cases) {
        SCOPED_TRACE(c.what);
        const TempProfile profile(c.json, "broken.json");
        const auto r = runTorvin({"query", "--profile", profile.path(), "--format", "json"});
        EXPECT_EQ(r.exitCode, 2);
        // rfind with position 0 tests for a prefix: the message has to open with the program's
        // name, the profile's path and the fault.
        EXPECT_EQ(r.err.rfind("torvin: " + profile.path() + ": " + c.fault, 0), 0u) << r.err;
        // Exactly one newline means exactly one message, with no follow-up errors or log lines
        // behind it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "more than the one message:\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << "a broken profile half-ran:\n" << r.out;
    }
}

// A small dump as dmidecode --dump-bin writes it: a 32-bit entry point, which
// gives the table's exact length and structure count, the table at offset 32.
constexpr std::size_t kTableOffset = 32;
// 31 bytes, so the entry point ends just before the table at offset 32, with one zero byte between
// them.
constexpr std::size_t kEntryPointLength = 0x1F;
constexpr std::size_t kIntermediate = 0x10;  // the _DMI_ part, 15 bytes

// Builds a type 0 structure: 0x18 formatted bytes, then its strings. Type and handle stay zero
// from the fill. With an 18-character version the size is 24 + 7 + 19 + 11 + 1 = 62 bytes.
Bytes biosStructure(const std::string& version) {
    Bytes s(0x18, 0);
    s[1] = 0x18;
    s[4] = 1;     // vendor
    s[5] = 2;     // version
    s[7] = 0xF0;  // segment F000h
    s[8] = 3;     // release date
    s[9] = 0x3F;
    // The formatted part refers to strings by number, counted from 1, so this order must match the
    // 1, 2 and 3 stored above.
    for (const std::string& text : {std::string("Veltro"), version, std::string("03/29/2010")}) {
        s.insert(s.end(), text.begin(), text.end());
        s.push_back(0);
    }
    // Each string has its own NUL already. This second one in a row closes the set.
    s.push_back(0);
    return s;
}

// Type 127 with a formatted length of 4 and an empty string set, which is two NULs.
const Bytes kEndOfTable = {127, 4, 0xFF, 0xFE, 0, 0};

// Picks the byte at `at` so that the range sums to 0 modulo 256. It is cleared first so that an
// old value does not count. A sum of 0x1F5 gives 0x100 - 0xF5 = 0x0B; a sum that is already a
// multiple of 256 gives 0x100, which the cast turns into 0.
void setChecksum(Bytes& bytes, std::size_t from, std::size_t length, std::size_t at) {
    bytes[at] = 0;
    unsigned sum = 0;
    for (std::size_t i = from; i < from + length; ++i) sum += bytes[i];
    bytes[at] = static_cast<std::uint8_t>(0x100 - sum % 0x100);
}

// The entry point announces `structures` structures in `table`, at `address`.
Bytes dumpOf(const Bytes& table, std::uint16_t structures, std::uint32_t address = kTableOffset) {
    Bytes dump(kTableOffset, 0);
    const std::string anchor = "_SM_", dmi = "_DMI_";
    std::copy(anchor.begin(), anchor.end(), dump.begin());
    dump[5] = kEntryPointLength;
    dump[6] = 2;
    dump[7] = 7;
    std::copy(dmi.begin(), dmi.end(), dump.begin() + kIntermediate);
    // The length is stored low byte first. The good table has 62 + 62 + 6 = 130 bytes, stored as
    // 82 00.
    dump[0x16] = static_cast<std::uint8_t>(table.size());
    dump[0x17] = static_cast<std::uint8_t>(table.size() >> 8);
    for (int i = 0; i < 4; ++i) dump[0x18 + i] = static_cast<std::uint8_t>(address >> (8 * i));
    // Only the low byte of the count is written. The counts used here, 3 and 200, fit in it.
    dump[0x1C] = static_cast<std::uint8_t>(structures);
    // The inner checksum goes first: its byte at 0x15 lies within the range of the outer one,
    // which would no longer add up if the inner byte changed afterwards.
    setChecksum(dump, kIntermediate, 15, kIntermediate + 5);
    setChecksum(dump, 0, kEntryPointLength, 4);
    dump.insert(dump.end(), table.begin(), table.end());
    return dump;
}

// Two BIOS structures of equal size and the end marker, hence the count of 3 that the cases
// announce.
Bytes goodTable() {
    Bytes table = biosStructure("-[D6E150AUS-1.05]-");
    const Bytes second = biosStructure("-[D6E149AUS-1.04]-");
    table.insert(table.end(), second.begin(), second.end());
    table.insert(table.end(), kEndOfTable.begin(), kEndOfTable.end());
    return table;
}

// Must be built from the same version text as the first structure in goodTable, since the cases
// use it to find where the second one begins.
const std::size_t kFirstStructureSize = biosStructure("-[D6E150AUS-1.05]-").size();

// Works on its own copy, so one good dump can serve many cases. at() throws on an offset past the
// end instead of writing there.
Bytes changed(Bytes bytes, std::size_t offset, std::uint8_t value) {
    bytes.at(offset) = value;
    return bytes;
}
Bytes cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// An empty `logged` marks a dump with nothing to report. The exit codes, the problem list and the
// log checks below all follow from that.
struct BrokenDump {
    const char* what;
    Bytes file;
    std::size_t elements;  // BIOS elements the walk still finds
    std::string logged;    // part of a message of severity 0 or 1
};

// Matches entries whose severity number is at most the given one, so 1 accepts both 0 and 1.
bool loggedWithin(const nlohmann::json& log, int severity, const std::string& part) {
    for (const auto& e : log) {
        if (e["severity"] <= severity && e["text"].get<std::string>().find(part) != std::string::npos) return true;
    }
    return false;
}

TEST(BrokenDump, IsWalkedAsFarAsItHoldsAndWhatIsWrongIsLogged) {
    const Bytes table = goodTable();
    const Bytes good = dumpOf(table, 3);
    // File offset of the second structure: 32 + 62 = 94. Its type is at that byte and its
    // formatted length at the next, which is the byte the length cases overwrite.
    const std::size_t second = kTableOffset + kFirstStructureSize;
    const std::string loadFailed = "getBIOSstructure: Unable to open SMBIOS lib error = 8";
    // A byte changed after dumpOf leaves the checksums stale, which is what the bad checksum case
    // relies on. Cases that need a valid entry point around a bad table call dumpOf again. The
    // unclosed string set loses the end marker and one NUL, 7 bytes, and the announced length
    // shrinks with it. A count of 200 is harmless because the end marker stops the walk.
    const BrokenDump cases[] = {
        {"whole", good, 2, ""},
        {"cut inside the second structure", cut(good, second + 10), 1, "structure 2 at table offset 0x"},
        {"cut between two structures", cut(good, second), 1, "the file ends after"},
        {"cut inside the entry point", cut(good, 12), 0, "entry point announces 31 bytes, but only 12 are there"},
        {"empty file", {}, 0, "no entry point"},
        {"bad anchor", changed(good, 1, 'X'), 0, "no entry point"},
        {"bad checksum", changed(good, 0x1C, 4), 0, "checksum is wrong"},
        {"bad entry point length", changed(good, 5, 0x10), 0, "entry point length 0x10"},
        {"table beyond the end of the file", dumpOf(table, 3, 0x10000), 0, "but the file ends before it"},
        {"structure running past the table", changed(good, second + 1, 0xF0), 1, "runs past the end of the table"},
        {"formatted length below a header", changed(good, second + 1, 2), 1, "is below 4"},
        {"string set without its closing NULs", dumpOf(cut(table, table.size() - kEndOfTable.size() - 1), 3), 1,
         "no closing double NUL"},
        {"count beyond the structures", dumpOf(table, 200), 2, ""},
    };
    for (const BrokenDump& c : cases) {
        SCOPED_TRACE(c.what);
        // The profile's content does not matter here; the object supplies a temporary folder for
        // the dump and the replay profile.
        const TempProfile dir("{}");
        const std::string dump = dir.dir() + "/broken.bin";
        // The stream is a temporary, so the file is closed and complete at the end of this
        // statement, before torvin opens it.
        std::ofstream(dump, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.file.data()), static_cast<std::streamsize>(c.file.size()));
        const auto r = runTorvin({"query", "--smbios-dump", dump, "--format", "json"});
        // A dump read in part, or not at all, is a source that could not be read.
        ASSERT_EQ(r.exitCode, c.logged.empty() ? 0 : 4) << r.err;
        const auto doc = r.json();
        ASSERT_EQ(doc["problems"].size(), c.logged.empty() ? 0u : 1u) << doc["problems"];
        if (!c.logged.empty()) {
            const std::string reason = doc["problems"][0]["reason"];
            EXPECT_EQ(doc["problems"][0]["source"], dump);
            // The wording depends on whether anything was found: no BIOS element means the file is
            // not taken as a dump at all, one or more means it was read in part.
            EXPECT_EQ(reason.rfind(c.elements == 0 ? "not an SMBIOS dump: " : "read in part: ", 0), 0u) << reason;
            EXPECT_NE(reason.find(c.logged), std::string::npos) << reason;
        }
        std::size_t elements = 0;
        for (const auto& instance : doc["queries"][0]["instances"]) {
            elements += instance["class"] == "VeltroSG_SystemBIOSElement" ? 1 : 0;
        }
        EXPECT_EQ(elements, c.elements);
        if (c.logged.empty()) {
            EXPECT_FALSE(loggedWithin(doc["log"], 1, "SMBIOS")) << doc["log"].dump(1);
        } else {
            EXPECT_TRUE(loggedWithin(doc["log"], 1, c.logged)) << doc["log"].dump(1);
        }
        // Compared as two booleans, so the message must appear when nothing could be loaded and
        // must be absent otherwise, also when a dump was read in part.
        EXPECT_EQ(loggedWithin(doc["log"], 0, loadFailed), c.elements == 0 && !c.logged.empty());

        // Replayed through a profile that names it, the dump is the same
        // problem, and profile check says so.
        const std::string profile = dir.dir() + "/replay.json";
        // The dump is named relative to the profile, which lies in the same folder. The problems
        // compared below include the source, so the name has to resolve to the same full path as
        // in the direct query.
        std::ofstream(profile) << R"({"format": 1, "smbios": {"dump": "broken.bin"}})";
        const auto replay = runTorvin({"query", "--profile", profile, "--format", "json", "bios"});
        EXPECT_EQ(replay.exitCode, r.exitCode) << replay.err;
        EXPECT_EQ(replay.json()["problems"], doc["problems"]);
        const auto check = runTorvin({"profile", "check", profile});
        // The same broken dump exits with 2 here, as a fault of the profile, where the query exits
        // with 4.
        EXPECT_EQ(check.exitCode, c.logged.empty() ? 0 : 2) << check.out;
        EXPECT_EQ(check.out.rfind(profile + (c.logged.empty() ? ": ok" : ": " + dump + ": "), 0), 0u) << check.out;
        if (!c.logged.empty()) {
            EXPECT_NE(check.out.find(c.logged), std::string::npos) << check.out;
        }
    }
}

// The kernel trims DMI to what its walk read, but never to nothing while the
// entry point names a table.
TEST(BrokenDump, AnEmptySysfsTableUnderAnEntryPointIsAProblem) {
    const TempProfile dir("{}");
    const std::filesystem::path tables = dir.dir() + "/sys/firmware/dmi/tables";
    std::filesystem::create_directories(tables);
    // The entry point is a recorded one and stays intact, so only the empty table beside it can
    // cause the problem.
    std::filesystem::copy_file(
        std::filesystem::path(SPFW_TEST_DATA_DIR) / "smbios/sysfs/jcreek-lenovo-2347a49/smbios_entry_point",
        tables / "smbios_entry_point");
    // Opening the stream is what creates the file; nothing is written, so DMI exists with a length
    // of 0.
    std::ofstream(tables / "DMI").flush();
    // TORVIN_ROOT makes torvin look for /sys below the temporary folder, so the machine running
    // the test does not affect the result.
    const auto r = runProgram({"env", "TORVIN_ROOT=" + dir.dir(), SPFW_TORVIN, "query", "--format", "json", "bios"});
    EXPECT_EQ(r.exitCode, 4) << r.err;
    ASSERT_EQ(r.json()["problems"].size(), 1u) << r.out;
    // The source is the folder holding both files; the empty file itself is named in the reason.
    EXPECT_EQ(r.json()["problems"][0]["source"], tables.string());
    // 2736 is the table length held in the copied entry point, so it changes if another recording
    // is used.
    EXPECT_NE(r.json()["problems"][0]["reason"].get<std::string>().find(
                  (tables / "DMI").string() + ": empty, but the entry point announces a table of 2736 bytes"),
              std::string::npos)
        << r.out;
}

}  // namespace

}  // namespace spfw::test
