/*
 * Checks what the SP library reports on a live machine, using a temporary directory as the
 * machine's root. Each test fills a TempRoot, installs the live backend on that path and then asks
 * the library or the object manager. The backend, the SMBIOS source, the log and the object
 * manager are shared by the whole process, so a test has to set the ones it depends on before it
 * asks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "smbios/SmbiosSource.h"
#include "spdriver/LiveBackend.h"
#include "spdriver/SPLibrary.h"
#include "torvin/TTorvinException.h"
#include "torvincore/Log.h"
#include "torvincore/ObjectManager.h"

namespace spfw::test {

using NVeltroTorvin20::SPLibrary;
using torvin::spdriver::LiveBackendOptions;
using torvin::spdriver::useLiveBackend;
namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(SPFW_TEST_DATA_DIR) / "ipmi";

// A machine's root directory, made of the entries each case names.
class TempRoot {
public:
    TempRoot() {
        std::string pattern = (fs::temp_directory_path() / "torvin-root-XXXXXX").string();
        // mkdtemp replaces the X's in place, which is why the pattern is a mutable string.
        root_ = mkdtemp(pattern.data());
    }
    ~TempRoot() { fs::remove_all(root_); }
    const fs::path& path() const { return root_; }

    // Creates missing parent directories; without copyOf the file is empty, as for a device node
    // whose mere presence matters. Paths must not start with a slash: joining an absolute path
    // would discard the root and reach the real file system.
    void file(const fs::path& relative, const fs::path& copyOf = {}) const {
        fs::create_directories((root_ / relative).parent_path());
        if (copyOf.empty()) {
            std::ofstream(root_ / relative) << "";
        } else {
            fs::copy_file(copyOf, root_ / relative);
        }
    }
    void dir(const fs::path& relative) const { fs::create_directories(root_ / relative); }
    // The kernel's sysfs copy of a captured SMBIOS table.
    void smbiosTable(const std::string& fixture) const {
        // The table is described by its entry point, so the two files must come from the same
        // capture.
        file("sys/firmware/dmi/tables/smbios_entry_point", kData / (fixture + ".smbios_entry_point.bin"));
        file("sys/firmware/dmi/tables/DMI", kData / (fixture + ".DMI.bin"));
    }

private:
    fs::path root_;
};

// Asks for the instance on each call instead of keeping a reference, so a test that installs a
// backend several times does not hold on to an earlier one.
SPLibrary& library() { return *SPLibrary::GetSplibraryInstance(0); }

// One directory tree and the two answers expected from it. The answers are independent: a driver
// can show without BMC evidence in the firmware tables, and the other way round.
struct TreeCase {
    const char* name;
    std::function<void(const TempRoot&)> build;
    bool driversPresent;
    bool bmcMachine;
};

class LiveDetection : public testing::TestWithParam<TreeCase> {};

TEST_P(LiveDetection, ReadsWhatTheMachineShows) {
    const TreeCase& c = GetParam();
    TempRoot root;
    c.build(root);
    // Points the SMBIOS library into the same root, so that neither the real machine's table nor a
    // source left by an earlier test decides the result.
    torvin::smbios::setSource(torvin::smbios::Sysfs{root.path() / "sys/firmware/dmi/tables"});
    useLiveBackend(LiveBackendOptions{root.path()});
    ASSERT_NE(SPLibrary::GetSplibraryInstance(0), nullptr);
    EXPECT_EQ(library().IsIPMIDriversPresent(), c.driversPresent);
    EXPECT_EQ(library().IsBMCMachine(), c.bmcMachine);
    // A live machine has no service processor of its own.
    EXPECT_FALSE(library().isDotcommand());
    EXPECT_FALSE(library().isOsric());
}

// A driver counts as present through any of three device names for number 0 or an interface entry
// under the sysfs class; the bare class directory or device number 1 is not enough. The BMC answer
// comes from the ACPI SPMI table or the SMBIOS table, and other ACPI tables do not count.
INSTANTIATE_TEST_SUITE_P(
    Trees, LiveDetection,
    testing::Values(
        TreeCase{"Nothing", [](const TempRoot&) {}, false, false},
        TreeCase{"DevIpmi0", [](const TempRoot& r) { r.file("dev/ipmi0"); }, true, false},
        TreeCase{"DevfsName", [](const TempRoot& r) { r.file("dev/ipmi/0"); }, true, false},
        TreeCase{"IpmidevName", [](const TempRoot& r) { r.file("dev/ipmidev/0"); }, true, false},
        TreeCase{"OtherDeviceNumberOnly", [](const TempRoot& r) { r.file("dev/ipmi1"); }, false, false},
        TreeCase{"SysfsInterfaceWithoutNode", [](const TempRoot& r) { r.dir("sys/class/ipmi/ipmi0"); }, true, false},
        TreeCase{"EmptySysfsClass", [](const TempRoot& r) { r.dir("sys/class/ipmi"); }, false, false},
        TreeCase{"AcpiSpmiTable", [](const TempRoot& r) { r.file("sys/firmware/acpi/tables/SPMI"); }, false, true},
        TreeCase{"OtherAcpiTablesOnly", [](const TempRoot& r) { r.file("sys/firmware/acpi/tables/APIC"); }, false,
                 false},
        TreeCase{"SmbiosWithIpmiDeviceInformation", [](const TempRoot& r) { r.smbiosTable("qemu-isa-ipmi-kcs"); },
                 false, true},
        TreeCase{"SmbiosWithoutIt", [](const TempRoot& r) { r.smbiosTable("qemu-no-ipmi"); }, false, false},
        TreeCase{"KernelDriverOnABmcMachine",
                 [](const TempRoot& r) {
                     r.smbiosTable("qemu-isa-ipmi-kcs");
                     r.file("dev/ipmi0");
                     r.dir("sys/class/ipmi/ipmi0");
                 },
                 true, true}),
    [](const testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.name); });

TEST(LiveDetection, TheSmbiosLibrarysTableWinsOverTheRootsTable) {
    TempRoot root;
    root.smbiosTable("qemu-no-ipmi");
    // The root's table shows no IPMI throughout, so the first dump is the telling case: true can
    // only come from the SMBIOS library. The second shows that the answer follows the source when
    // it changes.
    for (const auto& [fixture, bmc] : {std::pair{"qemu-isa-ipmi-kcs", true}, std::pair{"qemu-no-ipmi", false}}) {
        torvin::smbios::setSource(torvin::smbios::DumpFile{kData / (std::string(fixture) + ".dmidecode-dump.bin")});
        useLiveBackend(LiveBackendOptions{root.path()});
        EXPECT_EQ(library().IsBMCMachine(), bmc) << fixture;
    }
}

// A request of 15 bytes in a zeroed buffer of 256, the capacity the callers pass along with it.
std::vector<std::uint8_t> vexaRequestBuffer() {
    std::vector<std::uint8_t> buffer(256, 0);
    const std::uint8_t request[] = {0x01, 0x20, 0x06, 0x00, 0x52, 0x06, 0x00, 0x00,
                                    0x00, 0xF5, 0x68, 0x10, 0x1D, 0x01, 0x00};
    std::copy(std::begin(request), std::end(request), buffer.begin());
    return buffer;
}

std::size_t countLogged(const std::string& part) {
    std::size_t n = 0;
    // Adds 1 for each entry containing the text, however often it occurs within that entry.
    for (const auto& entry : torvin::core::logEntries()) n += entry.text.find(part) != std::string::npos;
    return n;
}

// The host's object manager with the source tree's schema and no neighbours.
torvin::core::ObjectManager& objectManager() {
    torvin::core::Schema schema;
    schema.addDirectory(SPFW_SCHEMA_DIR);
    torvin::core::ObjectManager& om = torvin::core::ObjectManager::instance();
    // The object manager is a single shared instance, so each call replaces the schema and the
    // configuration an earlier test left.
    om.setSchema(std::move(schema));
    om.configure({});
    return om;
}

// The instances of VeltroSG_IPMIFRU; nullopt when the class is absent.
std::optional<std::size_t> fruInstanceCount(torvin::core::ObjectManager& om) {
    std::vector<boost::shared_ptr<NVeltroTorvin20::ICIMInstance>> found;
    const auto fruClass = om.rootNamespace()->GetClass("VeltroSG_IPMIFRU", NVeltroTorvin20::CallContext());
    // Kept apart from a count of 0, which means that the class exists but has no instances.
    if (!fruClass) return std::nullopt;
    fruClass->EnumerateInstances(NVeltroTorvin20::TAddToVectorCallback<NVeltroTorvin20::ICIMInstance>(found), true,
                                 NVeltroTorvin20::CallContext());
    return found.size();
}

// This host has no IPMI in its kernel; what the device path can show here is
// that a node which is not the kernel's device fails cleanly, once, and that
// the BMC's FRU class is there (empty) all the same.
TEST(LiveIpmi, ANodeThatIsNoIpmiDeviceFailsEveryRequestAndIsOpenedOnce) {
    TempRoot root;
    root.file("dev/ipmi0");
    torvin::core::ObjectManager& om = objectManager();
    useLiveBackend(LiveBackendOptions{root.path()});
    // Cleared after the backend is installed, so that the count below covers only the requests and
    // the enumeration.
    torvin::core::clearLog();
    for (int i = 0; i < 2; ++i) {
        std::vector<std::uint8_t> buffer = vexaRequestBuffer();
        // A failed request must leave both the buffer and the length as the caller set them; the
        // copy is what the buffer is compared with.
        const std::vector<std::uint8_t> before = buffer;
        int length = 256;
        EXPECT_FALSE(library().sendIPMICommand(buffer.data(), &length, 256, true));
        EXPECT_EQ(length, 256);
        EXPECT_EQ(buffer, before);
    }
    EXPECT_EQ(fruInstanceCount(om), 0u);
    const std::string device = "IPMI device " + (root.path() / "dev/ipmi0").string();
    // Counted last, after two requests and an enumeration: a second attempt to open the node would
    // log the failure again and make this 2.
    EXPECT_EQ(countLogged(device + ": cannot open"), 1u);
}

// The SMBIOS table and the sysfs entry both point to IPMI here, yet without a node under dev the
// class is absent, not empty as in the test above.
TEST(LiveIpmi, WithoutADeviceNodeNoBmcServesTheFruClass) {
    TempRoot root;
    root.smbiosTable("qemu-isa-ipmi-kcs");
    root.dir("sys/class/ipmi/ipmi0");
    torvin::core::ObjectManager& om = objectManager();
    useLiveBackend(LiveBackendOptions{root.path()});
    EXPECT_EQ(fruInstanceCount(om), std::nullopt);
}

TEST(LiveIpmi, WithoutADeviceNodeRequestsFailWithoutATry) {
    TempRoot root;
    root.dir("sys/class/ipmi/ipmi0");
    useLiveBackend(LiveBackendOptions{root.path()});
    torvin::core::clearLog();
    std::vector<std::uint8_t> buffer = vexaRequestBuffer();
    int length = 256;
    EXPECT_FALSE(library().sendIPMICommand(buffer.data(), &length, 256, true));
    // The open failure logged in the first LiveIpmi test starts with this text, so a count of 0
    // shows that no such attempt was reported.
    EXPECT_EQ(countLogged("IPMI device"), 0u);
}

}  // namespace

}  // namespace spfw::test
