#include <stdlib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunTorvin.h"

namespace spfw::test {

namespace {

// The SP library loads its FreeIPMI module, and with it libfreeipmi, only for
// a run that uses IPMI; the dynamic loader's own account (LD_DEBUG=files)
// names every file a run maps.
struct LoadingCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    bool mapsFreeIpmi;
};

class FreeIpmiLoading : public testing::TestWithParam<LoadingCase> {};

TEST_P(FreeIpmiLoading, OnlyARunThatUsesIpmiMapsIt) {
    const LoadingCase& c = GetParam();
    setenv("LD_DEBUG", "files", 1);
    const auto r = spfw::test::runTorvin(c.args);
    unsetenv("LD_DEBUG");
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.err.find("libspdriver_freeipmi.so") != std::string::npos, c.mapsFreeIpmi) << r.err;
    EXPECT_EQ(r.err.find("file=libfreeipmi.so") != std::string::npos, c.mapsFreeIpmi) << r.err;
}

const std::string kDump = std::string(SPFW_TEST_DATA_DIR) + "/smbios/sidero-supermicro-sys-1027r-wrf.bin";
const std::string kProfile = std::string(SPFW_PROFILE_DIR) + "/default.json";

INSTANTIATE_TEST_SUITE_P(
    Runs, FreeIpmiLoading,
    testing::Values(LoadingCase{"Version", {"--version"}, 0, false},
                    LoadingCase{
                        "SmbiosDump", {"query", "--smbios-dump", kDump, "VeltroSG_SystemBIOSElement"}, 0, false},
                    LoadingCase{"Profile", {"query", "--profile", kProfile}, 0, false},
                    // The password is read in the module: the refusal shows it was loaded.
                    LoadingCase{"Bmc",
                                {"query", "--profile", kProfile, "--bmc", "127.0.0.1:9", "--bmc-user", "admin",
                                 "--bmc-password-file", "/nonexistent/password"},
                                2,
                                true}),
    [](const testing::TestParamInfo<LoadingCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace spfw::test
