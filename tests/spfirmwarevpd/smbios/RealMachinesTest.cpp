// The plug-in on the SMBIOS tables of real machines (tests/data/smbios), each
// compared with what dmidecode, the field's reference reader, prints for it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunTorvin.h"
#include "SmbiosDumps.h"
#include "SmbiosProfile.h"

namespace spfw::test {
namespace {

namespace fs = std::filesystem;

const fs::path kDumps = fs::path(SPFW_TEST_DATA_DIR) / "smbios";

// One "BIOS Information" block of `dmidecode -t 0`, or the strings of one
// "OEM Strings" block of `-t 11`: the "\tName: value" lines in order.
using Block = std::vector<std::pair<std::string, std::string>>;

std::vector<Block> dmidecodeBlocks(const fs::path& dump, int type) {
    const std::string command = std::string("'") + SPFW_DMIDECODE + "' --from-dump '" + dump.string() + "' -t " +
                                std::to_string(type) + " 2>/dev/null";
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::vector<Block> blocks;
    if (!pipe) return blocks;
    const std::regex field("^\t([^:\t]+): (.*)\n$");
    char line[1024];
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
        std::cmatch m;
        if (std::string(line).starts_with("Handle ")) {
            blocks.emplace_back();
        } else if (!blocks.empty() && std::regex_match(line, m, field)) {
            blocks.back().emplace_back(m[1], m[2]);
        }
    }
    return blocks;
}

std::string fieldOf(const Block& block, const std::string& name) {
    for (const auto& [n, v] : block) {
        if (n == name) return v;
    }
    return "";
}

// dmidecode prints bytes outside printable ASCII as "." and a string number
// of 0 as "Not Specified".
std::string asDmidecodePrints(std::string text) {
    if (text.empty()) return "Not Specified";
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '.';
    }
    return text;
}

// "128 kB", "8 MB" in bytes.
unsigned long long romBytes(const std::string& printed) {
    const unsigned long long n = std::stoull(printed);
    if (printed.ends_with(" GB")) return n << 30;
    return printed.ends_with(" MB") ? n << 20 : n << 10;
}

class RealMachine : public ::testing::TestWithParam<std::string> {};

// Through the command a service engineer runs on a customer's dump.
TEST_P(RealMachine, BiosElementsAgreeWithDmidecode) {
    ASSERT_TRUE(fs::exists(SPFW_DMIDECODE)) << "dmidecode is needed at " << SPFW_DMIDECODE;
    const fs::path dump = kDumps / GetParam();
    const TorvinResult run =
        runTorvin({"query", "--smbios-dump", dump.string(), "--format", "json", "VeltroSG_SystemBIOSElement"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto delivered = run.json()["queries"][0]["instances"];
    const auto printed = dmidecodeBlocks(dump, 0);
    ASSERT_EQ(delivered.size(), printed.size()) << run.out;
    for (std::size_t i = 0; i < delivered.size(); ++i) {
        SCOPED_TRACE(i);
        std::map<std::string, nlohmann::json> bios;
        for (const auto& p : delivered[i]["properties"]) bios[p["name"]] = p["value"];
        const Block& p = printed[i];
        EXPECT_EQ(asDmidecodePrints(bios["Manufacturer"].get<std::string>()), fieldOf(p, "Vendor"));
        // What the element says of the version comes from that string and no other.
        const std::string build = bios["BuildNumber"];
        const std::string version =
            build.empty() ? bios["Version"].get<std::string>() : build + "-" + bios["Version"].get<std::string>();
        EXPECT_NE(fieldOf(p, "Version").find(version), std::string::npos) << version;
        // dmidecode prints no Address for a segment of 0.
        const std::string address = fieldOf(p, "Address");
        const unsigned long long start = address.empty() ? 0 : std::stoull(address, nullptr, 16);
        EXPECT_EQ(bios["LoadedStartingAddress"].get<unsigned long long>(), start);
        const unsigned long long end = bios["LoadedEndingAddress"].get<unsigned long long>();
        if (start == 0) {
            EXPECT_EQ(end, 0u);
        } else if (fieldOf(p, "ROM Size") != "0 MB") {
            // The ROM size byte, or the extended size where the byte is FFh;
            // an extended size of 0 says nothing, and the byte's 16 MiB stands.
            EXPECT_EQ(end - start + 1, romBytes(fieldOf(p, "ROM Size")));
        }
        const std::string date = fieldOf(p, "Release Date");
        if (std::regex_match(date, std::regex("[0-9]{2}/[0-9]{2}/[0-9]{4}"))) {
            ASSERT_TRUE(bios.count("ReleaseDate")) << date;
            const std::string released = bios["ReleaseDate"];
            EXPECT_EQ(released.substr(0, 8), date.substr(6, 4) + date.substr(0, 2) + date.substr(3, 2));
        }
    }
}

// OEM strings are not delivered as instances of their own; they are kept in
// the plug-in's map, which the in-process host shows: each under its own text,
// but a Marrow adapter's under the adapter's name, the text before its first
// "-" (pydmi-veltro-server-3950.bin has one).
TEST_P(RealMachine, EveryOemStringThatIsNotBlankIsKept) {
    ASSERT_TRUE(fs::exists(SPFW_DMIDECODE)) << "dmidecode is needed at " << SPFW_DMIDECODE;
    TestHost host(profileText("", {{"dump", "smbios/" + GetParam()}}));
    host.query({});
    std::set<std::string> printed;
    for (const Block& block : dmidecodeBlocks(kDumps / GetParam(), 11)) {
        for (const auto& [name, value] : block) {
            if (!name.starts_with("String ") || value.find_first_not_of(' ') == std::string::npos) continue;
            const std::size_t dash = value.find('-');
            const bool adapter = value.find("Veltro Marrow Adapter") != std::string::npos && dash != std::string::npos;
            printed.insert(adapter ? value.substr(0, dash) : value);
        }
    }
    std::set<std::string> kept;
    for (const auto& [key, value] : host.plugin().OemStringMap) kept.insert(asDmidecodePrints(key));
    EXPECT_EQ(kept, printed);
}

INSTANTIATE_TEST_SUITE_P(Dumps, RealMachine, ::testing::ValuesIn(dumpNames(kDumps)),
                         [](const auto& info) { return dumpTestName(info.param); });

}  // namespace
}  // namespace spfw::test
