// A sanitized capture leaves the site: no serial number of the machine may be
// found in it, wherever the machine repeats one.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "HostileSupport.h"

namespace spfw::test {
namespace {

namespace fs = std::filesystem;

// The serial numbers dmidecode finds in a dump (an OEM structure's copy of
// the chassis serial among them), blanks at their ends cut, but for the
// placeholders that name no machine.
std::set<std::string> serialsIn(const std::string& decoded) {
    static const std::regex field(R"(\t(SBDS Serial Number|Serial Number|Enclosure Serial): *([^\n]*?) *\n)");
    std::set<std::string> serials;
    for (std::sregex_iterator it(decoded.begin(), decoded.end(), field), end; it != end; ++it) {
        const std::string serial = (*it)[2];
        const bool placeholder = serial.find_first_of("0123456789") == std::string::npos ||
                                 serial.find_first_not_of(serial.front()) == std::string::npos;
        if (!placeholder) serials.insert(serial);
    }
    return serials;
}

std::string decoded(const fs::path& dump) {
    const auto r = runProgram({"dmidecode", "--from-dump", dump.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out.substr(std::min(r.out.size(), r.out.find("Handle ")));
}

TEST(Sanitize, NoSerialOfTheMachineIsLeftWhereverItRecurs) {
    struct Case {
        const char* dump;
        const char* what;
    };
    const Case cases[] = {
        {"pydmi-hp-proliant-bl460c-g1.bin", "the chassis serial again in the rack locator (type 204)"},
        {"sidero-dell-poweredge-r630.bin", "power supply serials (type 39)"},
        {"uroot-lenovo-thinkpad-t480.bin", "a battery's serial, text and SBDS number (type 22)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dump) + ": " + c.what);
        TempDir dir;
        // A USB tape drive whose product string repeats its serial.
        const fs::path usb = makeTapeTree(dir.path());
        std::ofstream(usb / "product") << "Tape 00000001\n";
        const fs::path table = fs::path(SPFW_TEST_DATA_DIR) / "smbios" / c.dump;
        const std::set<std::string> serials = serialsIn(decoded(table));
        ASSERT_GE(serials.size(), 2u);
        const fs::path out = dir / "sanitized.json";
        const auto r = runProgram({"env", "TORVIN_ROOT=" + dir.path().string(), SPFW_TORVIN, "profile", "capture",
                                   "--sanitize", "--smbios-dump", table.string(), "--out", out.string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string profile = readFile(out);
        const std::string dump = decoded(dir / "sanitized.smbios.bin");
        for (const std::string& serial : serials) {
            EXPECT_EQ(dump.find(serial), std::string::npos) << serial << " in\n" << dump;
            EXPECT_EQ(profile.find(serial), std::string::npos) << serial;
        }
        EXPECT_EQ(profile.find("00000001"), std::string::npos) << profile;
        EXPECT_NE(profile.find("Tape SERIAL"), std::string::npos) << profile;
    }
}

}  // namespace
}  // namespace spfw::test
