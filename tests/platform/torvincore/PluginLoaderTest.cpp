/*
 * Checks that a failed load says why and leaves no plug-in registered, and that releasing null is
 * harmless.
 */
#include <gtest/gtest.h>

#include "torvincore/PluginHost.h"

namespace spfw::test {

using namespace torvin::core;

TEST(PluginLoader, ReportsWhyALibraryGivesNoPlugin) {
    try {
        loadPlugin("/nonexistent/plugin.so");
        ADD_FAILURE() << "a missing library loaded";
    } catch (const PluginLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/plugin.so: cannot be loaded"), std::string::npos)
            << e.what();
    }
    try {
        // This library exists and loads but registers nothing, so the error must differ from that
        // for a missing file.
        loadPlugin(SPFW_SILENT_PLUGIN);
        ADD_FAILURE() << "a library without a plug-in was accepted";
    } catch (const PluginLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("registered no plug-in"), std::string::npos) << e.what();
    }
    // Neither failure may leave an entry behind.
    EXPECT_TRUE(registeredPlugins().empty());
}

TEST(PluginLoader, ReleasingNothingDoesNothing) {
    releasePlugin(nullptr);
    EXPECT_TRUE(registeredPlugins().empty());
}

}  // namespace spfw::test
