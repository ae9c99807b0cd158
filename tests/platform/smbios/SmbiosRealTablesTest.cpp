// The tables of real machines in tests/data/smbios: each is walked to its end
// without a fault, structure for structure as dmidecode walks it, and each
// sysfs pair gives what its dump-file twin gives.
#include <cstdio>
#include <memory>
#include <regex>

#include <gtest/gtest.h>

#include "SmbiosDumps.h"
#include "TableWalkDriver.h"
#include "smbios/smbios.h"
#include "torvincore/Log.h"

namespace spfw::test {
namespace {

namespace fs = std::filesystem;
namespace sm = torvin::smbios;

const fs::path kData = SPFW_SMBIOS_DATA;

// The common form in which the library's walk and dmidecode's are compared; EXPECT_EQ on the two
// vectors needs the equality.
struct HandleAndType {
    unsigned handle;
    unsigned type;
    bool operator==(const HandleAndType&) const = default;
};

// Lets gtest print a mismatch readably. The handle comes out in decimal, so dmidecode's 0x0012
// shows as 18.
std::ostream& operator<<(std::ostream& out, const HandleAndType& s) {
    return out << "handle " << s.handle << " type " << s.type;
}

// What `dmidecode --from-dump` lists: "Handle 0x0012, DMI type 4, 42 bytes".
std::vector<HandleAndType> dmidecodeWalk(const fs::path& dump) {
    const std::string command = std::string("'") + SPFW_DMIDECODE + "' --from-dump '" + dump.string() + "' 2>/dev/null";
    // The deleter closes the pipe on every way out, and is not called when popen returned null.
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) return {};
    const std::regex line("^Handle 0x([0-9A-F]{4}), DMI type ([0-9]+),");
    std::vector<HandleAndType> walk;
    char text[512];
    // A line longer than 511 characters arrives in pieces, each matched on its own; the handle
    // lines are far shorter. "Handle 0x0012, DMI type 4, 42 bytes" becomes {18, 4}.
    while (std::fgets(text, sizeof text, pipe.get()) != nullptr) {
        std::cmatch m;
        if (std::regex_search(text, m, line)) {
            walk.push_back(
                {static_cast<unsigned>(std::stoul(m[1], nullptr, 16)), static_cast<unsigned>(std::stoul(m[2]))});
        }
    }
    return walk;
}

std::vector<HandleAndType> walkOf(const std::vector<sm::RawStructure>& structures) {
    std::vector<HandleAndType> walk;
    for (const auto& s : structures) walk.push_back({s.handle(), s.type()});
    return walk;
}

class SmbiosRealDumpTest : public ::testing::TestWithParam<std::string> {
protected:
    // The log outlives a single test, and the check for an empty log must not see entries of an
    // earlier one.
    void SetUp() override { torvin::core::clearLog(); }
};

TEST_P(SmbiosRealDumpTest, WalksLikeDmidecode) {
    // popen starts a shell, so it succeeds even without the program and the walk would merely come
    // back empty. Checking first names the real cause.
    ASSERT_TRUE(fs::exists(SPFW_DMIDECODE)) << "dmidecode is needed at " << SPFW_DMIDECODE;
    const fs::path dump = kData / GetParam();
    std::string problem;
    const auto structures = sm::readAllStructures(sm::DumpFile{dump}, problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(walkOf(structures), dmidecodeWalk(dump));
}

// The plug-in's walk: one 4096-byte buffer and length variable for every read.
TEST_P(SmbiosRealDumpTest, WalksTypes0And11ToTheirEnd) {
    const fs::path dump = kData / GetParam();
    std::string problem;
    const auto structures = sm::readAllStructures(sm::DumpFile{dump}, problem);
    const OpenTable table(sm::DumpFile{dump});
    ASSERT_EQ(table.loadCode(), 0u);
    // Both walks use the same open handle, so the second also shows that a finished walk does not
    // hinder a new one.
    for (const int type : {0, 11}) {
        std::vector<Read> expected;
        for (const auto& s : structures) {
            if (s.type() == type) expected.push_back({0, s.handle()});
        }
        // Code 5 marks the end of the walk; its handle reads as 0.
        expected.push_back({5, 0});
        EXPECT_EQ(table.walk(type), expected) << "type " << type;
    }
    EXPECT_TRUE(torvin::core::logEntries().empty());
}

INSTANTIATE_TEST_SUITE_P(Dumps, SmbiosRealDumpTest, ::testing::ValuesIn(dumpNames(kData)),
                         [](const auto& info) { return dumpTestName(info.param); });

TEST(SmbiosRealSysfsTest, PairsGiveWhatTheirDumpTwinsGive) {
    // The first three dumps lie directly in the data directory, the last one beside its sysfs
    // pair.
    const std::pair<const char*, const char*> twins[] = {
        {"libsmbios-dell-precision-t7600", "libsmbios-dell-precision-t7600.bin"},
        {"fwupd-asus-intel-me-2024", "fwupd-asus-intel-me-2024.bin"},
        {"jcreek-supermicro-x10", "jcreek-supermicro-x10-super-server.bin"},
        {"jcreek-lenovo-2347a49", "sysfs/jcreek-lenovo-2347a49/upstream-dmidecode-dump.bin"},
    };
    for (const auto& [pair, dump] : twins) {
        SCOPED_TRACE(pair);
        // Starting from a non-empty text proves that a successful read clears the problem, not
        // just that it leaves it alone.
        std::string sysfsProblem = "unset";
        std::string dumpProblem = "unset";
        const auto fromSysfs = sm::readAllStructures(sm::Sysfs{kData / "sysfs" / pair}, sysfsProblem);
        const auto fromDump = sm::readAllStructures(sm::DumpFile{kData / dump}, dumpProblem);
        EXPECT_EQ(sysfsProblem, "");
        EXPECT_EQ(dumpProblem, "");
        // Two empty lists would compare equal and prove nothing. The size check after it keeps the
        // index valid for both lists in the loop.
        ASSERT_FALSE(fromSysfs.empty());
        ASSERT_EQ(fromSysfs.size(), fromDump.size());
        for (std::size_t i = 0; i < fromSysfs.size(); ++i) {
            ASSERT_EQ(fromSysfs[i].bytes, fromDump[i].bytes) << "structure " << i + 1;
        }
    }
}

}  // namespace
}  // namespace spfw::test
