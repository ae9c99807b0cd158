#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "UxSupport.h"
#include "output/PrometheusOutput.h"

namespace spfw::test {
namespace {

using nlohmann::json;

std::vector<std::string> seriesOf(const std::string& metrics, const std::string& metric) {
    std::vector<std::string> out;
    std::istringstream lines(metrics);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(metric + "{", 0) == 0 || line.rfind(metric + " ", 0) == 0) out.push_back(line);
    }
    return out;
}

TorvinResult promtoolCheck(const std::string& metrics) {
    return runProgram({SPFW_PROMTOOL, "check", "metrics"}, metrics);
}

// Every sample profile: promtool takes the output, and there is one info
// series per delivered instance, VPD apart from firmware.
TEST(PrometheusOutput, EverySampleProfileGivesMetricsPromtoolAccepts) {
    for (const auto& entry : std::filesystem::directory_iterator(SPFW_PROFILES_DIR)) {
        const std::string profile = entry.path().string();
        SCOPED_TRACE(profile);
        const TorvinResult metrics = runTorvin({"query", "--profile", profile, "--format", "prometheus"});
        const TorvinResult doc = runTorvin({"query", "--profile", profile, "--format", "json"});
        ASSERT_EQ(metrics.exitCode, doc.exitCode) << metrics.err;
        const TorvinResult check = promtoolCheck(metrics.out);
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err << metrics.out;

        std::size_t vpd = 0;
        std::size_t firmware = 0;
        const json document = doc.json();
        for (const auto& instance : document["queries"][0]["instances"]) {
            ++(instance["class"] == "VeltroSG_Vpd" ? vpd : firmware);
        }
        EXPECT_EQ(seriesOf(metrics.out, "torvin_firmware_info").size(), firmware);
        EXPECT_EQ(seriesOf(metrics.out, "torvin_vpd_info").size(), vpd);
        const auto success = seriesOf(metrics.out, "torvin_collection_success");
        ASSERT_EQ(success.size(), 1u);
        EXPECT_EQ(success[0], doc.exitCode == 0 ? "torvin_collection_success 1" : "torvin_collection_success 0");
        EXPECT_EQ(seriesOf(metrics.out, "torvin_collection_seconds").size(), 1u);
    }
}

// The text format escapes backslash, double quote and line feed in label
// values and nothing else; a byte that is not UTF-8 would make the whole
// scrape unreadable, so it becomes U+FFFD.
TEST(PrometheusOutput, LabelValuesAreEscapedAsTheFormatRequires) {
    const TempProfile awkward(awkwardVendorProfile());
    const TorvinResult metrics =
        runTorvin({"query", "--profile", awkward.path(), "--format", "prometheus", "VeltroSG_SystemBIOSElement"});
    ASSERT_EQ(metrics.exitCode, 0) << metrics.err;
    const auto bios = seriesOf(metrics.out, "torvin_firmware_info");
    ASSERT_EQ(bios.size(), 1u) << metrics.out;
    EXPECT_NE(bios[0].find("manufacturer=\"Q\\\"B\\\\C\tD\x01"
                           "F\\nG\x7F\xC3\xA9 \xEF\xBF\xBD!\""),
              std::string::npos)
        << bios[0];
    const TorvinResult check = promtoolCheck(metrics.out);
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

TEST(PrometheusOutput, RepeatedQueryGivesEachSeriesOnce) {
    const std::string profile = std::string(SPFW_PROFILES_DIR) + "/default.json";
    const TorvinResult once = runTorvin({"query", "--profile", profile, "--format", "prometheus"});
    const TorvinResult twice = runTorvin({"query", "--profile", profile, "--format", "prometheus", "--repeat", "3"});
    ASSERT_EQ(twice.exitCode, 0) << twice.err;
    EXPECT_EQ(seriesOf(twice.out, "torvin_firmware_info"), seriesOf(once.out, "torvin_firmware_info"));
    EXPECT_EQ(seriesOf(twice.out, "torvin_vpd_info"), seriesOf(once.out, "torvin_vpd_info"));
    EXPECT_EQ(promtoolCheck(twice.out).exitCode, 0);
}

// A query that fails is a failed collection, whatever it delivered before.
TEST(PrometheusOutput, FailedQueryIsAFailedCollection) {
    torvin::cli::QueryRun failed;
    failed.error = torvin::cli::QueryError{2, "Not supported"};
    std::ostringstream out;
    torvin::cli::writePrometheus(out, failed, true, {}, 0.25);
    EXPECT_EQ(seriesOf(out.str(), "torvin_collection_success"),
              std::vector<std::string>{"torvin_collection_success 0"});
    EXPECT_EQ(seriesOf(out.str(), "torvin_collection_seconds"),
              std::vector<std::string>{"torvin_collection_seconds 0.250000"});

    // So is one whose source could not be read, whatever the queries did.
    std::ostringstream unread;
    torvin::cli::writePrometheus(unread, torvin::cli::QueryRun{}, false, {{"bmc 127.0.0.1:9", "no answer"}}, 0.25);
    EXPECT_EQ(seriesOf(unread.str(), "torvin_collection_success"),
              std::vector<std::string>{"torvin_collection_success 0"});
}

}  // namespace
}  // namespace spfw::test
