#include <gtest/gtest.h>

#include "TestHost.h"
#include "UxSupport.h"
#include "MofInstances.h"
#include "torvincore/ObjectManager.h"

namespace spfw::test {
namespace {

using nlohmann::json;

// The MOF instances in the form of the JSON document's instances.
json asJson(const std::vector<MofInstance>& instances) {
    json out = json::array();
    for (const auto& instance : instances) {
        json properties = json::array();
        for (const auto& [name, value] : instance.properties) {
            json v;
            switch (value.GetType()) {
                case NVeltroTorvin20::ECIMType::UInt8:
                case NVeltroTorvin20::ECIMType::UInt16:
                case NVeltroTorvin20::ECIMType::UInt32:
                case NVeltroTorvin20::ECIMType::UInt64: v = value.GetUnsigned(); break;
                case NVeltroTorvin20::ECIMType::UInt16Array: v = value.GetUInt16Array(); break;
                case NVeltroTorvin20::ECIMType::Boolean: v = value.GetBoolean(); break;
                case NVeltroTorvin20::ECIMType::Null: v = nullptr; break;
                default: v = value.ToString();
            }
            properties.push_back(
                {{"name", name}, {"type", NVeltroTorvin20::cimTypeName(value.GetType())}, {"value", v}});
        }
        out.push_back({{"class", instance.className}, {"properties", properties}});
    }
    return out;
}

TEST(MofFormat, ReadsBackAsTheJsonOfTheSameQuery) {
    loadSourceSchema();
    TempProfile awkward(awkwardVendorProfile());
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"every class of the sample profile, twice", {"--profile", SPFW_PROFILES_DIR "/default.json", "--repeat", "2"}},
        {"texts that need escapes", {"--profile", awkward.path(), "VeltroSG_SystemBIOSElement"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args{"query"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto jsonArgs = args, mofArgs = args;
        jsonArgs.insert(jsonArgs.end(), {"--format", "json"});
        mofArgs.insert(mofArgs.end(), {"--format", "mof"});
        const auto fromJson = runTorvin(jsonArgs);
        const auto fromMof = runTorvin(mofArgs);
        ASSERT_EQ(fromJson.exitCode, 0) << fromJson.err;
        ASSERT_EQ(fromMof.exitCode, 0) << fromMof.err;

        json expected = json::array();
        for (const auto& run : instancesOf(fromJson.json())) expected.insert(expected.end(), run.begin(), run.end());
        ASSERT_FALSE(expected.empty());
        std::vector<MofInstance> read;
        try {
            read = readMofInstances(fromMof.out, "torvin's MOF",
                                                  torvin::core::ObjectManager::instance().schema());
        } catch (const std::exception& e) {
            FAIL() << e.what() << "\n" << fromMof.out;
        }
        EXPECT_EQ(asJson(read), expected) << fromMof.out;
        for (unsigned char byte : fromMof.out) {
            EXPECT_TRUE(byte >= 0x20 || byte == '\n') << "raw control byte " << int(byte) << " in\n" << fromMof.out;
        }
    }
}

TEST(MofFormat, RunsOfARepeatedQueryAreMarked) {
    const auto r = runTorvin(
        {"query", "--profile", SPFW_PROFILES_DIR "/default.json", "--format", "mof", "--repeat", "2", "VeltroSG_Vexa"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto second = r.out.find("// Query 2 of 2\n");
    ASSERT_NE(second, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("// Query 1 of 2\n"), 0u) << r.out;
    EXPECT_NE(r.out.find("instance of VeltroSG_Vexa\n{\n"), std::string::npos);
    // Searching from the second marker shows that the second run has an instance of its own.
    EXPECT_NE(r.out.find("instance of VeltroSG_Vexa\n{\n", second), std::string::npos);
}

}  // namespace
}  // namespace spfw::test
