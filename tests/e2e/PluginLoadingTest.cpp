#include <stdlib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunTorvin.h"

namespace spfw::test {
namespace {

// A query loads the shipped plug-ins its classes need: all of them without a
// class, else the first (which rejects what no plug-in serves) and each
// other that serves a class asked for. The dynamic loader's own account
// (LD_DEBUG=files) names every file a run maps.
struct LoadingCase {
    const char* name;
    std::vector<std::string> classes;
    bool mapsServerInventory;
    const char* delivered;  // a class the output holds
};

class ShippedPluginLoading : public testing::TestWithParam<LoadingCase> {};

TEST_P(ShippedPluginLoading, OnlyThePluginsTheClassesNeed) {
    const LoadingCase& c = GetParam();
    std::vector<std::string> args = {"query", "--profile", std::string(SPFW_PROFILES_DIR) + "/default.json", "--format",
                                     "json"};
    args.insert(args.end(), c.classes.begin(), c.classes.end());
    setenv("LD_DEBUG", "files", 1);
    const auto r = runTorvin(args);
    unsetenv("LD_DEBUG");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("spfirmwarevpd.pi.so"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("serverinventory.pi.so") != std::string::npos, c.mapsServerInventory) << r.err;
    EXPECT_NE(r.out.find(std::string("\"class\": \"") + c.delivered + "\""), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Queries, ShippedPluginLoading,
    testing::Values(LoadingCase{"EveryClass", {}, true, "Torvin_SoftwareIdentity"},
                    LoadingCase{"OneOfTheFirstPlugins", {"VeltroSG_SystemBIOSElement"}, false,
                                "VeltroSG_SystemBIOSElement"},
                    LoadingCase{"OneOfTheSecondPlugins", {"Torvin_SoftwareIdentity"}, true, "Torvin_SoftwareIdentity"},
                    LoadingCase{"OneOfEach", {"VeltroSG_SystemBIOSElement", "Torvin_SoftwareIdentity"}, true,
                                "VeltroSG_SystemBIOSElement"}),
    [](const testing::TestParamInfo<LoadingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spfw::test
