#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "UxSupport.h"
#include "output/PrometheusOutput.h"

namespace spfw::test {
namespace {

using nlohmann::json;

// Keeps the sample lines of one metric, in output order. HELP and TYPE lines begin with a hash
// sign, so they do not match.
std::vector<std::string> seriesOf(const std::string& metrics, const std::string& metric) {
    std::vector<std::string> out;
    std::istringstream lines(metrics);
    for (std::string line; std::getline(lines, line);) {
        // rfind at position 0 is a starts-with test. The brace or space after the name makes it an
        // exact match: torvin_vpd_info does not pick up a longer name such as torvin_vpd_info_x.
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
        ASSERT_GT(vpd + firmware, 0u);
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
    // The literal is split after \x01 because a hex escape takes every hex digit that follows, and
    // F is one. Tab, \x01, \x7F and the valid two-byte \xC3\xA9 pass unchanged; the line feed
    // becomes a backslash and an n.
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
    // The whole lines are compared, so labels, values and order must match those of a single pass,
    // not just the number of series.
    EXPECT_EQ(seriesOf(twice.out, "torvin_firmware_info"), seriesOf(once.out, "torvin_firmware_info"));
    EXPECT_EQ(seriesOf(twice.out, "torvin_vpd_info"), seriesOf(once.out, "torvin_vpd_info"));
    EXPECT_EQ(promtoolCheck(twice.out).exitCode, 0);
}

// A query that fails is a failed collection, whatever it delivered before.
TEST(PrometheusOutput, FailedQueryIsAFailedCollection) {
    torvin::cli::QueryAnswer failed;
    failed.error = torvin::cli::QueryError{2, "Not supported"};
    std::ostringstream out;
    torvin::cli::writePrometheus(out, failed, true, {}, 0.25);
    EXPECT_EQ(seriesOf(out.str(), "torvin_collection_success"),
              std::vector<std::string>{"torvin_collection_success 0"});
    EXPECT_EQ(seriesOf(out.str(), "torvin_collection_seconds"),
              std::vector<std::string>{"torvin_collection_seconds 0.250000"});

    // So is one whose source could not be read, whatever the queries did.
    std::ostringstream unread;
    torvin::cli::writePrometheus(unread, torvin::cli::QueryAnswer{}, false, {{"bmc 127.0.0.1:9", "no answer"}}, 0.25);
    EXPECT_EQ(seriesOf(unread.str(), "torvin_collection_success"),
              std::vector<std::string>{"torvin_collection_success 0"});
}

// The label set of a series: the line up to its closing brace.
std::string labelSet(const std::string& series) { return series.substr(0, series.rfind('}') + 1); }

// The sample server with instances that only the id label tells apart: two
// tape drives of one model that differ only in serial, two USB devices and
// two FRU devices with no name, one FRU with its numbers.
std::string twinsProfile() {
    json profile = json::parse(readFile(std::string(SPFW_PROFILES_DIR) + "/default.json"));
    profile["host"]["classes"] = json::parse(R"({
        "VeltroSG_TapeDrive": [
            {"DeviceID": "USBSTOR\\SEQUENTIAL&VEN_ACME&PROD_TAPE9&REV_0123\\00000001"},
            {"DeviceID": "USBSTOR\\SEQUENTIAL&VEN_ACME&PROD_TAPE9&REV_0123\\00000002"}],
        "VeltroSG_USBDevice": [{"Description": "Hub"}, {"Description": "Hub"}],
        "VeltroSG_IPMIFRU": [{}, {}, {"FRUDeviceID": 3, "Name": "Planar", "Manufacturer": "Veltro",
            "ProductName": "System Planar", "PartNumber": "00D4321", "SerialNumber": "Y010UF98A01"}]})");
    return profile.dump();
}

// However the instances of a run resemble each other, each gets a series of
// its own (node_exporter serves one of two equal label sets and logs an error
// on every scrape), and the same run gives the same labels again.
TEST(PrometheusOutput, EverySeriesHasALabelSetOfItsOwnThatRunsRepeat) {
    const TempProfile twins(twinsProfile());
    const std::vector<std::vector<std::string>> queries{
        {"tape", "tape-drive", "usb-device", "ipmi-fru"},
        {"tape", "VeltroSG_USBTapeFirmwareElement", "bios", "bios"},  // a class named twice
    };
    for (const auto& classes : queries) {
        std::vector<std::string> args{"query", "--profile", twins.path(), "--format", "prometheus"};
        args.insert(args.end(), classes.begin(), classes.end());
        const TorvinResult first = runTorvin(args);
        ASSERT_EQ(first.exitCode, 0) << first.err;
        std::set<std::string> labelSets;
        std::size_t series = 0;
        for (const char* metric :
             {"torvin_firmware_info", "torvin_vpd_info", "torvin_fru_info", "torvin_device_info"}) {
            for (const std::string& line : seriesOf(first.out, metric)) {
                ++series;
                EXPECT_TRUE(labelSets.insert(labelSet(line)).second) << "twice: " << line;
            }
        }
        EXPECT_GE(series, 2u) << first.out;
        EXPECT_EQ(runTorvin(args).out.substr(0, first.out.find("torvin_collection_seconds")),
                  first.out.substr(0, first.out.find("torvin_collection_seconds")));
        EXPECT_EQ(promtoolCheck(first.out).exitCode, 0) << first.out;
    }
}

// The BMC's FRU devices are parts, not firmware: a series of their own with
// their maker and numbers.
TEST(PrometheusOutput, FruDevicesHaveASeriesOfTheirOwnWithTheirNumbers) {
    const TempProfile twins(twinsProfile());
    const TorvinResult metrics = runTorvin({"query", "--profile", twins.path(), "--format", "prometheus", "ipmi-fru"});
    ASSERT_EQ(metrics.exitCode, 0) << metrics.err;
    EXPECT_EQ(seriesOf(metrics.out, "torvin_firmware_info"), std::vector<std::string>{});
    const auto frus = seriesOf(metrics.out, "torvin_fru_info");
    ASSERT_EQ(frus.size(), 3u) << metrics.out;
    EXPECT_EQ(frus[2],
              "torvin_fru_info{class=\"VeltroSG_IPMIFRU\",node=\"\",name=\"Planar\",id=\"3\",manufacturer=\"Veltro\","
              "product=\"System Planar\",part_number=\"00D4321\",serial_number=\"Y010UF98A01\"} 1");
}

// A value the run could not read is a problem, never a series: the Vexa
// card's default version stands in for the card's, so it is left out and
// the problem written instead.
TEST(PrometheusOutput, AValueAProblemNamesIsLeftOutAndTheProblemWritten) {
    torvin::cli::QueryAnswer run;
    run.instances.push_back({"VeltroSG_Vexa", {{"SoftwareElementID", "Vexa"}, {"Version", "1.3.11.37"}}});
    run.instances.push_back({"VeltroSG_SystemBIOSElement", {{"Name", "System BIOS"}, {"Version", "1.05"}}});
    const std::vector<torvin::cli::SourceProblem> problems{
        {"BMC 10.0.0.1:623 as admin", "cannot open: no valid answer within 2 s"},
        {"VeltroSG_Vexa", "the version 1.3.11.37 is the plug-in's default, not the card's"}};
    std::ostringstream out;
    torvin::cli::writePrometheus(out, run, false, problems, 2.0);
    const auto firmware = seriesOf(out.str(), "torvin_firmware_info");
    ASSERT_EQ(firmware.size(), 1u) << out.str();
    EXPECT_NE(firmware[0].find("System BIOS"), std::string::npos);
    EXPECT_EQ(out.str().find("1.3.11.37\","), std::string::npos) << out.str();
    EXPECT_EQ(
        seriesOf(out.str(), "torvin_problem"),
        (std::vector<std::string>{
            "torvin_problem{source=\"BMC 10.0.0.1:623 as admin\",reason=\"cannot open: no valid answer within 2 s\"} 1",
            "torvin_problem{source=\"VeltroSG_Vexa\",reason=\"the version 1.3.11.37 is the plug-in's default, not "
            "the card's\"} 1"}));
    EXPECT_EQ(seriesOf(out.str(), "torvin_problems"), std::vector<std::string>{"torvin_problems 2"});
    EXPECT_EQ(promtoolCheck(out.str()).exitCode, 0) << out.str();
}

}  // namespace
}  // namespace spfw::test
