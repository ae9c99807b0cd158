// Every reader of the SP asks the same nodes, however many the SP library
// reports: firmware, diagnostics and component VPD alike stop at the last
// node SourceNode can name.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "TestHost.h"
#include "spdriver/Trace.h"

namespace spfw::test {
namespace {

TEST(NodeCount, EveryReaderAsksTheSameNodesOfAnOversizedServer) {
    // 300 nodes that answer nothing: each reader's node loop runs to its end.
    nlohmann::json nodes = nlohmann::json::array();
    for (int i = 0; i < 300; ++i) nodes.push_back(nlohmann::json::object());
    const nlohmann::json profile = {
        {"format", 1}, {"machineType", "5341"}, {"sp", {{"kind", "dot"}, {"nodes", nodes}}}};
    TestHost host(profile.dump());
    torvin::spdriver::clearTrace();
    host.query({});

    // The highest node index each dot-command path was sent to.
    std::map<std::string, int> lastNode;
    for (const auto& call : torvin::spdriver::trace()) {
        if (call.call != "sendDotCommand") continue;
        int& last = lastNode.emplace(dottedPath(call.path), -1).first->second;
        last = std::max(last, call.node);
    }
    ASSERT_TRUE(lastNode.count("4.3.5.1.1")) << "no main firmware request";
    ASSERT_TRUE(lastNode.count("4.3.5.2.1")) << "no planar VPD request";
    for (const auto& [path, last] : lastNode) EXPECT_EQ(last, 254) << path;
}

}  // namespace
}  // namespace spfw::test
