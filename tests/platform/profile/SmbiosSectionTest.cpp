// The profile's `smbios` section: every form, the structures it writes, and
// the faults it names by file and JSON path.
#include <cstdio>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "SmbiosFixtures.h"
#include "profile/Profile.h"

namespace spfw::test {
namespace {

namespace sm = torvin::smbios;

std::string hexOf(const Bytes& bytes) {
    std::string text;
    char pair[4];
    for (const auto b : bytes) {
        std::snprintf(pair, sizeof pair, text.empty() ? "%02X" : " %02X", b);
        text += pair;
    }
    return text;
}

// Turns a source into one short line, so the tests can compare forms as text. Structures are
// joined with a bar, as in "7F 04 | read 3"; a list with no entries gives empty text, which
// differs from "no table". What is none of the forms tested for falls through to "sysfs".
std::string describe(const sm::Source& source) {
    if (std::holds_alternative<sm::NoTable>(source)) return "no table";
    if (std::holds_alternative<sm::NullHandle>(source)) return "null handle";
    if (const auto* f = std::get_if<sm::LoadFailure>(&source)) return "fail " + std::to_string(f->code);
    if (const auto* d = std::get_if<sm::DumpFile>(&source)) return "dump " + d->path.filename().string();
    if (const auto* s = std::get_if<sm::Structures>(&source)) {
        std::string text;
        for (const auto& entry : s->entries) {
            if (!text.empty()) text += " | ";
            if (const auto* code = std::get_if<sm::ReadCode>(&entry)) {
                text += "read " + std::to_string(code->code);
            } else {
                text += hexOf(std::get<Bytes>(entry));
            }
        }
        return text;
    }
    return "sysfs";
}

class SmbiosSectionTest : public ::testing::Test {
protected:
    // Takes the section alone, not a whole profile; /smbios is the path that faults start from,
    // and the origin gives the file name for messages and the directory for relative dumps. The
    // JSON and the origin are members so that they outlive the Node made from them.
    sm::Source parse(const std::string& jsonText) {
        json_ = nlohmann::json::parse(jsonText);
        origin_ = {"server.json", dir.path()};
        return torvin::profile::parseSmbiosSection(torvin::profile::Node(json_, origin_, "/smbios"));
    }
    // Only ProfileError is caught: text that is not JSON at all throws nlohmann's own exception
    // and fails the test as a mistake in the case.
    std::string errorOf(const std::string& jsonText) {
        try {
            parse(jsonText);
        } catch (const torvin::profile::ProfileError& e) {
            return e.what();
        }
        return "no error";
    }

    TempDir dir;
    nlohmann::json json_;
    torvin::profile::ProfileOrigin origin_;
};

TEST_F(SmbiosSectionTest, ReadsEveryForm) {
    dir.write("table.bin", {0});
    // An empty list is a valid form. Hex digits may be grouped as 7F04 or 7F 04, and read code 0
    // is allowed. In 0B 02 the length byte is 2, less than the 4-byte header, and it still passes
    // unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"load": "nullHandle"})", "null handle"},
        {R"({"load": "fail", "code": 8})", "fail 8"},
        {R"({"dump": "table.bin"})", "dump table.bin"},
        {R"({"structures": []})", ""},
        {R"({"structures": [{"hex": "7F04 0900 0000"}, {"readCode": 3}, {"readCode": 0}]})",
         "7F 04 09 00 00 00 | read 3 | read 0"},
        // Broken bytes are the profile's to give: the walk meets them as it would in firmware.
        {R"({"structures": [{"hex": "0B 02"}]})", "0B 02"},
    };
    for (const auto& [json, expected] : cases) {
        EXPECT_EQ(describe(parse(json)), expected) << json;
    }
}

TEST_F(SmbiosSectionTest, DumpPathIsRelativeToTheProfile) {
    dir.write("sub/table.bin", {0});
    const auto source = parse(R"({"dump": "sub/table.bin"})");
    EXPECT_EQ(std::get<sm::DumpFile>(source).path, dir.path() / "sub/table.bin");
}

// Typed structures, numbered by their place in the list; strings are numbered
// in field order, absent and empty ones get 0.
TEST_F(SmbiosSectionTest, WritesTypedStructures) {
    // In the first case 18h is the 24-byte length without strings, 00 00 the handle, 01, 02 and 03
    // the numbers of vendor, version and date, and 00 F0 the segment 61440 (F000h), low byte
    // first. The strings follow, each ended by a NUL, with one more NUL to close the set. With an
    // empty vendor the date becomes string 1. With no strings at all, two NULs remain. Type 11 has
    // its count in the fifth byte, and a lone space counts as a string.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"type": 0, "vendor": "V", "version": "1.0", "releaseDate": "01/02/2003",
             "startingSegment": 61440, "romSize": 15})",
         "00 18 00 00 01 02 00 F0 03 0F 08 00 00 00 00 00 00 00 00 00 FF FF FF FF "
         "56 00 31 2E 30 00 30 31 2F 30 32 2F 32 30 30 33 00 00"},
        {R"({"type": 0, "vendor": "", "releaseDate": "D"})",
         "00 18 00 00 00 00 00 00 01 00 08 00 00 00 00 00 00 00 00 00 FF FF FF FF 44 00 00"},
        {R"({"type": 0})", "00 18 00 00 00 00 00 00 00 00 08 00 00 00 00 00 00 00 00 00 FF FF FF FF 00 00"},
        {R"({"type": 1, "manufacturer": "M", "productName": "P", "sku": "S"})",
         "01 1B 00 00 01 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 02 03 00 "
         "4D 00 50 00 53 00 00"},
        {R"({"type": 1, "sku": "S"})",
         "01 1B 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 02 01 00 53 00 00"},
        {R"({"type": 11, "strings": ["A", " ", "BC"]})", "0B 05 00 00 03 41 00 20 00 42 43 00 00"},
        {R"({"type": 11})", "0B 05 00 00 00 00 00"},
    };
    for (const auto& [json, expected] : cases) {
        EXPECT_EQ(describe(parse(std::string(R"({"structures": [)") + json + "]}")), expected) << json;
    }
    // The place counts entries of all kinds: type 11 comes third, after a read code and raw hex,
    // so its handle is 02 00. The raw structure keeps the handle 34 12 it was given.
    EXPECT_EQ(describe(parse(R"({"structures": [{"readCode": 3}, {"hex": "7F 04 34 12 00 00"}, {"type": 11}]})")),
              "read 3 | 7F 04 34 12 00 00 | 0B 05 02 00 00 00 00");
}

// dmidecode reads the typed structures back field for field.
TEST_F(SmbiosSectionTest, TypedStructuresDecodeWithDmidecode) {
    ASSERT_TRUE(std::filesystem::exists(SPFW_DMIDECODE)) << "dmidecode is needed at " << SPFW_DMIDECODE;
    const auto source = parse(R"({"structures": [
        {"type": 0, "vendor": "Acme", "version": "-[D6E150AUS-1.05]-", "releaseDate": "03/29/2010",
         "startingSegment": 57344, "romSize": 15},
        {"type": 1, "manufacturer": "Veltro", "productName": "Server 5301", "sku": "5301-AC1"},
        {"type": 11, "strings": ["first", "second"]}]})");
    Bytes table;
    for (const auto& entry : std::get<sm::Structures>(source).entries) {
        // std::get throws on a read code, so this loop works only for a list without one.
        const auto& bytes = std::get<Bytes>(entry);
        table.insert(table.end(), bytes.begin(), bytes.end());
    }
    // The structures take handles 0 to 2, so 3 is the next one. The table has to be complete
    // before the entry point is made, which is given its total size.
    table = concat({table, endOfTable(3)});
    const auto dump = dir.write("typed.bin", dumpFile(entryPoint64(static_cast<std::uint32_t>(table.size())), table));
    const auto ask = [&](const std::string& option) {
        const std::string command =
            std::string("'") + SPFW_DMIDECODE + "' --from-dump '" + dump.string() + "' " + option + " 2>&1";
        // pclose is the deleter and is not called for a null pipe. Because of 2>&1, dmidecode's
        // own complaints show up in the failed comparison.
        const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
        std::string out;
        char text[256];
        while (pipe && std::fgets(text, sizeof text, pipe.get()) != nullptr) out += text;
        return out;
    };
    EXPECT_EQ(ask("-s bios-vendor"), "Acme\n");
    EXPECT_EQ(ask("-s bios-version"), "-[D6E150AUS-1.05]-\n");
    EXPECT_EQ(ask("-s bios-release-date"), "03/29/2010\n");
    EXPECT_EQ(ask("-s system-manufacturer"), "Veltro\n");
    EXPECT_EQ(ask("-s system-product-name"), "Server 5301\n");
    EXPECT_EQ(ask("-s system-sku-number"), "5301-AC1\n");
    EXPECT_EQ(ask("--oem-string 2"), "second\n");
    const std::string bios = ask("-t 0");
    // The segment times 16 is the address: 57344 is E000h, so E0000h. The ROM size counts 64 KB
    // blocks less one: 15 gives 16 x 64 KB = 1 MB.
    EXPECT_NE(bios.find("\tAddress: 0xE0000\n"), std::string::npos) << bios;
    EXPECT_NE(bios.find("\tROM Size: 1 MB\n"), std::string::npos) << bios;
}

TEST_F(SmbiosSectionTest, NamesTheFault) {
    // One string more than a one-byte count can hold; the fault names the first one too many,
    // index 255 counted from 0.
    const std::string many = [] {
        std::string list;
        for (int i = 0; i < 256; ++i) list += std::string(i ? ", " : "") + "\"s\"";
        return list;
    }();
    // table.bin is not written in this test, so the cases that name it show that wrong keys are
    // reported before a missing dump file. Which keys are known depends on the form chosen: code
    // goes with fail but not with nullHandle, and type is unknown beside hex. A NUL inside a
    // string is refused because it would end the string early in the table.
    const std::pair<std::string, std::string> cases[] = {
        {R"("none")", "/smbios: expected an object"},
        {R"({})", R"(/smbios: expected exactly one of "dump", "structures" and "load")"},
        {R"({"dump": "table.bin", "load": "nullHandle"})", "/smbios: expected exactly one of"},
        {R"({"dumps": "table.bin"})", R"(/smbios/dumps: unknown key "dumps")"},
        {R"({"dump": 3})", "/smbios/dump: expected text"},
        {R"({"dump": "absent.bin"})",
         "/smbios/dump: dump file " + (dir.path() / "absent.bin").string() + " does not exist"},
        {R"({"dump": "table.bin", "code": 3})", R"(/smbios/code: unknown key "code")"},
        {R"({"load": "fail"})", R"(/smbios: missing required key "code")"},
        {R"({"load": "fail", "code": 0})", "/smbios/code: expected an integer from 1 to 2147483647, found 0"},
        {R"({"load": "nullHandle", "code": 3})", R"(/smbios/code: unknown key "code")"},
        {R"({"load": "maybe"})", R"(/smbios/load: expected "fail" or "nullHandle")"},
        {R"({"structures": {}})", "/smbios/structures: expected an array"},
        {R"({"structures": [3]})", "/smbios/structures/0: expected an object"},
        {R"({"structures": [{}]})", R"(/smbios/structures/0: expected "hex", "readCode" or "type")"},
        {R"({"structures": [{"hex": "0B 0"}]})", "/smbios/structures/0/hex: bad hex"},
        {R"({"structures": [{"hex": "7F 04", "type": 127}]})", R"(/smbios/structures/0/type: unknown key "type")"},
        {R"({"structures": [{"readCode": -1}]})", "/smbios/structures/0/readCode: expected an integer from 0"},
        {R"({"structures": [{"type": "0"}]})", "/smbios/structures/0/type: expected an integer"},
        {R"({"structures": [{"type": 4}]})",
         "/smbios/structures/0/type: a structure written out by field is type 0, 1 or 11"},
        {R"({"structures": [{"type": 0, "serial": "x"}]})", R"(/smbios/structures/0/serial: unknown key "serial")"},
        {R"({"structures": [{"type": 0, "vendor": 5}]})", "/smbios/structures/0/vendor: expected text"},
        {R"({"structures": [{"type": 0, "vendor": "A\u0000B"}]})",
         "/smbios/structures/0/vendor: an SMBIOS string cannot hold a NUL"},
        {R"({"structures": [{"type": 0, "romSize": 256}]})",
         "/smbios/structures/0/romSize: expected an integer from 0 to 255"},
        {R"({"structures": [{"type": 0, "startingSegment": 65536}]})",
         "/smbios/structures/0/startingSegment: expected an integer from 0 to 65535"},
        {R"({"structures": [{"type": 1, "sku": "a\u0000"}]})", "/smbios/structures/0/sku: an SMBIOS string cannot"},
        {R"({"structures": [{"type": 11, "strings": "A"}]})", "/smbios/structures/0/strings: expected an array"},
        {R"({"structures": [{"type": 11, "strings": ["A", ""]}]})",
         "/smbios/structures/0/strings/1: an OEM string cannot be empty"},
        {R"({"structures": [{"type": 11, "strings": [3]}]})", "/smbios/structures/0/strings/0: expected text"},
        {R"({"structures": [{"type": 11, "strings": [)" + many + "]}]}",
         "/smbios/structures/0/strings/255: a structure holds at most 255 strings"},
    };
    for (const auto& [json, expected] : cases) {
        const std::string error = errorOf(json);
        // rfind from position 0 can match only at the start, so this is a prefix test; some
        // expected texts stop before the message does.
        EXPECT_EQ(error.rfind("server.json: " + expected, 0), 0u) << json << "\n gave: " << error;
    }
}

}  // namespace
}  // namespace spfw::test
