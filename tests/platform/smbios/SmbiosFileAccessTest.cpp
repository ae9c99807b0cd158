// The Linux sysfs layout, and files that are missing or cannot be read.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "SmbiosFixtures.h"
#include "TableWalkDriver.h"
#include "torvin/TTorvinStatusCode.h"
#include "torvincore/Log.h"

namespace spfw::test {
namespace {

namespace sm = torvin::smbios;
using NVeltroTorvin20::eTorvinAccessDenied;
using NVeltroTorvin20::eTorvinFailure;
using NVeltroTorvin20::eTorvinMalformedData;
using NVeltroTorvin20::eTorvinSourceMissing;

// The kernel's copy: the entry point exactly as firmware wrote it, its table
// address a physical one, and the table in DMI.
constexpr std::uint32_t kPhysical32 = 0x000F1000;
constexpr std::uint64_t kPhysical64 = 0x7A3E4000;

class SmbiosFileAccessTest : public ::testing::Test {
protected:
    void expectFailure(const sm::Source& source, unsigned code, const std::string& logged) {
        torvin::core::clearLog();
        const OpenTable table(source);
        EXPECT_EQ(table.loadCode(), code);
        EXPECT_EQ(table.handle(), nullptr);
        const auto messages = coreMessages(0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(logged), std::string::npos) << messages[0];
    }

    TempDir dir;
};

TEST_F(SmbiosFileAccessTest, SysfsTableIsTheDmiFile) {
    struct Case {
        const char* name;
        Bytes entryPoint;
        Bytes table;
        std::vector<std::uint16_t> handles;
    };
    const Bytes shortTable = firstBytes(sampleTable(), kThirdAt);
    for (const auto& c : {
             Case{"sm2", entryPoint32(kSampleLength, 4, 0x1F, kPhysical32), sampleTable(), {0, 1, 2, 3}},
             Case{"sm3", entryPoint64(4096, kPhysical64), sampleTable(), {0, 1, 2, 3}},
             // The kernel trims DMI to what its walk read; the entry point's length is only a bound.
             Case{"sm3_trimmed", entryPoint64(4096, kPhysical64), shortTable, {0, 1}},
             Case{"legacy", entryPointLegacy(kSampleLength, 4), sampleTable(), {0, 1, 2, 3}},
         }) {
        SCOPED_TRACE(c.name);
        const TempDir tables;
        tables.write("smbios_entry_point", c.entryPoint);
        tables.write("DMI", c.table);
        std::string problem;
        EXPECT_EQ(handlesOf(sm::readAllStructures(sm::Sysfs{tables.path()}, problem)), c.handles);
        EXPECT_EQ(problem, "");
        const OpenTable table(sm::Sysfs{tables.path()});
        EXPECT_EQ(table.walk(0), (std::vector<Read>{{0, 0}, {5, 0}}));
    }
}

TEST_F(SmbiosFileAccessTest, SysfsFaultsSayWhich) {
    expectFailure(sm::Sysfs{dir.path() / "absent"}, eTorvinSourceMissing, "absent/smbios_entry_point: ");
    dir.write("smbios_entry_point", bumped(entryPoint64(4096, kPhysical64), 0x05));
    expectFailure(sm::Sysfs{dir.path()}, eTorvinMalformedData, "the _SM3_ entry point checksum is wrong");
    dir.write("smbios_entry_point", entryPoint64(4096, kPhysical64));
    expectFailure(sm::Sysfs{dir.path()}, eTorvinSourceMissing, "DMI: No such file or directory");
}

TEST_F(SmbiosFileAccessTest, DumpFaultsSayWhich) {
    expectFailure(sm::DumpFile{dir.path() / "absent.bin"}, eTorvinSourceMissing,
                  "cannot read " + (dir.path() / "absent.bin").string() + ": No such file or directory");
    expectFailure(sm::DumpFile{dir.path()}, eTorvinFailure, "Is a directory");
}

// Root reads a file whatever its mode, so as root the load runs in a child
// process that has become the unprivileged user "nobody" (65534).
TEST_F(SmbiosFileAccessTest, UnreadableFileIsAccessDenied) {
    const auto file = dir.write("table.bin", dumpFile(entryPoint64(kSampleLength), sampleTable()));
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(file.c_str(), 0);
    if (::geteuid() != 0) {
        expectFailure(sm::DumpFile{file}, eTorvinAccessDenied, "Permission denied");
        return;
    }
    constexpr int kCannotDrop = 77;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(kCannotDrop);
        // The child inherits the messages of the tests before it.
        torvin::core::clearLog();
        const OpenTable table(sm::DumpFile{file});
        const auto messages = coreMessages(0);
        const bool logged = messages.size() == 1 && messages[0].find("Permission denied") != std::string::npos;
        ::_exit(logged ? static_cast<int>(table.loadCode()) : 100);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), kCannotDrop) << "running as root and cannot become nobody to test a refused read";
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(eTorvinAccessDenied)) << "100: the message was missing";
}

}  // namespace
}  // namespace spfw::test
