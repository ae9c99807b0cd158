// A query's output is written as the plug-ins deliver: what JSON and MOF
// write of an instance is on the stream before the next one comes, so that
// a big server's answer is never held whole.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "output/QueryOutput.h"
#include "torvin/TCIMValue.h"

namespace spfw::test {
namespace {

using NVeltroTorvin20::TCIMValue;
using torvin::cli::DeliveredInstance;
using torvin::cli::QueryOutput;
using torvin::cli::SourceDescription;

DeliveredInstance dimm(int n) {
    return DeliveredInstance{"VeltroSG_Vpd",
                             {{"Name", TCIMValue("Node 1: DIMM " + std::to_string(n))},
                              {"PartNumber", TCIMValue(std::string(200, 'P'))},
                              {"SerialNumber", TCIMValue(std::to_string(1000 + n))}}};
}

// Enough instances to fill the JSON writer's block of 64 KiB several times:
// the blocks written so far and the rest must make one document, laid out
// as the whole one would be.
TEST(QueryOutput, JsonAndMofAreWrittenAsInstancesAreDelivered) {
    const SourceDescription source{"profile", "/p.json", "", "1.0.0", "", "t"};
    for (const char* format : {"json", "mof"}) {
        std::ostringstream out;
        QueryOutput output(format, out, source, 2);
        std::size_t lastSize = 0;
        std::size_t grew = 0;
        for (int run = 0; run < 2; ++run) {
            output.begin({"VeltroSG_Vpd", "VeltroSG_Vexa"});
            for (int n = 0; n < 1000; ++n) {
                output.instance(dimm(n));
                const auto size = static_cast<std::size_t>(out.tellp());
                grew += size > lastSize ? 1 : 0;
                lastSize = size;
            }
            output.end(std::nullopt);
        }
        output.finish({}, 0.5);
        EXPECT_GE(grew, std::string(format) == "json" ? 6u : 2000u) << format << ": instances were held";
        if (std::string(format) == "mof") {
            EXPECT_EQ(out.str().rfind("// Query 1 of 2\n\ninstance of VeltroSG_Vpd\n{\n", 0), 0u);
            EXPECT_NE(out.str().find("// Query 2 of 2\n\ninstance of VeltroSG_Vpd\n{\n"), std::string::npos);
            continue;
        }
        const nlohmann::ordered_json document = nlohmann::ordered_json::parse(out.str());
        EXPECT_EQ(out.str(), document.dump(2) + "\n");
        ASSERT_EQ(document["queries"].size(), 2u);
        EXPECT_EQ(document["queries"][1]["instances"].size(), 1000u);
        EXPECT_EQ(document["queries"][1]["instances"][999]["properties"][2]["value"], "1999");
    }
}

}  // namespace
}  // namespace spfw::test
