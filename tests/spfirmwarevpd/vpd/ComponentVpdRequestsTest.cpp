// What the component VPD step asks of every node, in which order and with
// which numbers, and what it logs when an answer does not come.
#include <gtest/gtest.h>

#include <algorithm>

#include "VpdTestSupport.h"
#include "torvincore/Log.h"

namespace spfw::test {
namespace {

using torvin::core::LogEntry;

// Checks the traffic of the component VPD step rather than its property texts: which dot commands
// and count queries go to each node, in what order, and what is logged when an answer fails or is
// empty. Each test describes its nodes in JSON, runs the step and then reads back the sent
// commands, count queries, log lines or delivered names. Many tests leave requests unanswered on
// purpose, since a request is recorded even when it fails and the power backplane's second data
// set is asked for only after the first one failed. The log is read through a free function, so a
// check has to follow the run it judges.
const json kOneOfEachCounted = {{"4.3.5.11", 1}, {"4.3.5.12", 1}, {"4.3.5.14", 1}};

// Turns an entry into one comparable line such as "core 3 [planar VPD not available]". The
// brackets make trailing blanks visible, which several of the messages have.
std::vector<std::string> logLines() {
    std::vector<std::string> lines;
    for (const LogEntry& e : torvin::core::logEntries()) {
        lines.push_back(std::string(e.channel) + " " + std::to_string(e.severity) + " [" + std::string(e.text) + "]");
    }
    return lines;
}

// Every request of a node answered with `answer` for each path and data set.
json everyRequestAnswered(const json& answer, int length) {
    json entries = json::array();
    // The power backplane path is listed twice because only the data bytes tell its two requests
    // apart. The instance number is 1 throughout, which fits a node with one of each counted
    // component.
    const std::pair<const char*, const char*> requests[] = {
        {"4.3.5.11.1", kDimmData},         {"4.3.5.12.1", kPowerSupplyData},
        {"4.3.5.13.1", kBackplaneData},    {"4.3.5.13.1", kBackplaneAlternateData},
        {"4.3.5.3.1", kProcessorCardData}, {"4.3.5.14.1", kDasdData},
        {"4.3.5.2.1", kPlanarData},
    };
    for (const auto& [path, data] : requests) {
        json entry = dot(path, data, answer);
        // The length is set apart from the answer itself. With 0 the request succeeds but brings
        // no data, even though the entry holds bytes.
        entry["length"] = length;
        entries.push_back(entry);
    }
    return entries;
}

// The log of one node with one of each counted component, none of which
// answers: only the DIMM's line differs between a failed send and an empty
// answer.
std::vector<std::string> unansweredNodeLog(const std::string& dimmLine) {
    return {"core 3 [1.1 command passed : got dotcommand list ]",
            "core 3 [get DIMM info only from Marrow]",
            dimmLine,
            "core 3 [Power Supply  1 VPD not available ]",
            "fdr 3 [Power Supply  1 VPD not available ]",
            "core 3 [get power backplane info only from Marrow]",
            "core 3 [power backplane VPD not available...trying alternate data set]",
            "fdr 3 [power backplane VPD not available...trying alternate data set]",
            "core 3 [Power backplane VPD not available]",
            "fdr 3 [Power backplane VPD not available]",
            "core 3 [Processor Card VPD not available]",
            "fdr 3 [Processor Card VPD not available]",
            "core 3 [DASD backplane VPD not available]",
            "fdr 3 [DASD backplane VPD not available]",
            "core 3 [planar VPD not available]",
            "fdr 3 [planar VPD not available]"};
}

TEST(ComponentVpdRequests, FailedRequestsLogOnTheirChannels) {
    const struct {
        const char* what;
        json dotEntries;
        std::string dimmLine;
    } cases[] = {
        {"every send fails", json::array(), "core 0 [DIMM  1 VPD sendDotCommand failed ]"},
        {"every answer is empty", everyRequestAnswered("4C 4F 4E 47", 0), "core 3 [DIMM  1 VPD not populated.]"},
        // A length the library should never report reads as no answer.
        {"every answer has a negative length", everyRequestAnswered("4C 4F 4E 47", -1),
         "core 3 [DIMM  1 VPD not populated.]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost host(dotServer(json::array({{{"counts", kOneOfEachCounted}, {"dot", c.dotEntries}}})));
        EXPECT_TRUE(runComponentVpd(host).empty());
        EXPECT_EQ(logLines(), unansweredNodeLog(c.dimmLine));
    }
}

TEST(ComponentVpdRequests, FailedDimmAmongOthersIsLeftOut) {
    const json dimm = {{"dimm", {{"manufacturer", "2C"}, {"partNumber", "18HTF12872Y-40EA2"}}}};
    json entries = {dot("4.3.5.11.1", kDimmData, dimm), dot("4.3.5.11.2", kDimmData, dimm),
                    dot("4.3.5.11.3", kDimmData, dimm), dot("4.3.5.11.4", kDimmData, dimm)};
    // Paths count from 1 and the array from 0, so index 2 is DIMM 3.
    entries[2]["fail"] = "always";
    TestHost host(dotServer(json::array({{{"counts", {{"4.3.5.11", 4}}}, {"dot", entries}}})));
    std::vector<std::string> names;
    for (const Delivered& instance : runComponentVpd(host)) names.push_back(instance.text("Name"));
    // DIMM 4 keeps its number: the name follows the instance number asked for, not the number of
    // DIMMs delivered so far.
    EXPECT_EQ(names, (std::vector<std::string>{"DIMM 1", "DIMM 2", "DIMM 4"}));
    EXPECT_TRUE(host.logged(0, "DIMM  3 VPD sendDotCommand failed ", "core"));
    EXPECT_FALSE(host.logged(0, "DIMM  3 VPD sendDotCommand failed ", "fdr"));
}

// Requests of one node with one instance of every counted component and no answers.
const std::vector<std::string> kAllRequests = {
    "0 4.3.5.11.1 / 00 00 7F 00", "0 4.3.5.12.1 / 00 00 80 00", "0 4.3.5.13.1 / 00 00 81 00",
    "0 4.3.5.13.1 / 00 00 80 00", "0 4.3.5.3.1 / 00 00 A0 00",  "0 4.3.5.14.1 / 00 00 70 00",
    "0 4.3.5.2.1 / 10 00 10 00",
};
// The full list less three requests: the DIMM and both data sets of the power backplane.
const std::vector<std::string> kWithoutDimmsAndBackplane = {
    "0 4.3.5.12.1 / 00 00 80 00",
    "0 4.3.5.3.1 / 00 00 A0 00",
    "0 4.3.5.14.1 / 00 00 70 00",
    "0 4.3.5.2.1 / 10 00 10 00",
};

TEST(ComponentVpdRequests, BmcWithIpmiDriversLeavesDimmsAndPowerBackplaneToIpmi) {
    struct Case {
        bool bmc;
        bool ipmiDrivers;
        // A reference on purpose: the test below compares its address with that of kAllRequests to
        // find out which list the row uses. With a copy that comparison would be false for every
        // row.
        const std::vector<std::string>& sent;
    };
    // Only both flags together take the DIMMs and the power backplane out; either one alone
    // changes nothing.
    const Case cases[] = {
        {true, true, kWithoutDimmsAndBackplane},
        {true, false, kAllRequests},
        {false, true, kAllRequests},
        {false, false, kAllRequests},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("bmc ") + (c.bmc ? "yes" : "no") + ", IPMI drivers " + (c.ipmiDrivers ? "yes" : "no"));
        TestHost host(dotServer(json::array({{{"counts", kOneOfEachCounted}}}),
                                {{"bmc", c.bmc}, {"ipmiDrivers", c.ipmiDrivers}}));
        runComponentVpd(host);
        EXPECT_EQ(sentDotCommands(), c.sent);
        const bool asked = &c.sent == &kAllRequests;
        EXPECT_EQ(host.countLogged("get DIMM info only from Marrow"), asked ? 1u : 0u);
        EXPECT_EQ(host.countLogged("get power backplane info only from Marrow"), asked ? 1u : 0u);
        // The DIMM count query must go as well, not just the DIMM requests. The power backplane is
        // in neither list because it is requested without being counted.
        const std::vector<std::string> counted =
            asked ? std::vector<std::string>{"4.3.5.11.1", "4.3.5.12.1", "4.3.5.14.1"}
                  : std::vector<std::string>{"4.3.5.12.1", "4.3.5.14.1"};
        EXPECT_EQ(countQueries(), counted);
    }
}

// Every node numbers its DIMMs, power supplies and DASD backplanes from 1:
// its count queries name instance 1 and its requests run 1 to its own count.
TEST(ComponentVpdRequests, InstanceNumbersRestartOnEveryNode) {
    const json dimm = {{"dimm", {{"manufacturer", "CE"}}}};
    // Only DIMMs have answers, so only they deliver names. Power supplies and DASD backplanes
    // fail, but their requests are still sent and show how far the numbering ran.
    const json first = {{"counts", {{"4.3.5.11", 2}, {"4.3.5.12", 2}, {"4.3.5.14", 2}}},
                        {"dot", {dot("4.3.5.11.1", kDimmData, dimm), dot("4.3.5.11.2", kDimmData, dimm)}}};
    // Each count differs from the first node's, and there are more power supplies here (3 against
    // 2), so a count or number carried over from node 1 changes the request list.
    const json second = {{"counts", {{"4.3.5.11", 1}, {"4.3.5.12", 3}, {"4.3.5.14", 1}}},
                         {"dot", {dot("4.3.5.11.1", kDimmData, dimm)}}};
    TestHost host(dotServer(json::array({first, second})));
    std::vector<std::string> names;
    for (const Delivered& instance : runComponentVpd(host)) names.push_back(instance.text("Name"));

    EXPECT_EQ(names, (std::vector<std::string>{"Node 1: DIMM 1", "Node 1: DIMM 2", "Node 2: DIMM 1"}));
    // Three queries per node, each naming instance 1, although the first node has already gone
    // through instance 2.
    EXPECT_EQ(countQueries(), (std::vector<std::string>{"4.3.5.11.1", "4.3.5.12.1", "4.3.5.14.1", "4.3.5.11.1",
                                                        "4.3.5.12.1", "4.3.5.14.1"}));
    // The leading number is the node index counted from 0, so "1 ..." belongs to what the names
    // call Node 2. Node 0 sends 10 requests and node 1 sends 9; all of one node's requests come
    // before the next node's.
    const std::vector<std::string> expected = {
        "0 4.3.5.11.1 / 00 00 7F 00", "0 4.3.5.11.2 / 00 00 7F 00", "0 4.3.5.12.1 / 00 00 80 00",
        "0 4.3.5.12.2 / 00 00 80 00", "0 4.3.5.13.1 / 00 00 81 00", "0 4.3.5.13.1 / 00 00 80 00",
        "0 4.3.5.3.1 / 00 00 A0 00",  "0 4.3.5.14.1 / 00 00 70 00", "0 4.3.5.14.2 / 00 00 70 00",
        "0 4.3.5.2.1 / 10 00 10 00",  "1 4.3.5.11.1 / 00 00 7F 00", "1 4.3.5.12.1 / 00 00 80 00",
        "1 4.3.5.12.2 / 00 00 80 00", "1 4.3.5.12.3 / 00 00 80 00", "1 4.3.5.13.1 / 00 00 81 00",
        "1 4.3.5.13.1 / 00 00 80 00", "1 4.3.5.3.1 / 00 00 A0 00",  "1 4.3.5.14.1 / 00 00 70 00",
        "1 4.3.5.2.1 / 10 00 10 00",
    };
    EXPECT_EQ(sentDotCommands(), expected);
    // Only the second node has a third power supply, so this line proves that the message carries
    // the number within the node.
    EXPECT_TRUE(host.logged(3, "Power Supply  3 VPD not available ", "fdr"));
}

TEST(ComponentVpdRequests, PowerBackplaneAnsweringFirstDataSetIsAskedOnce) {
    const json answer = {{"vpd", {{"partNumber", "42C4399"}}}};
    TestHost host(dotServer(json::array({{{"dot", {dot("4.3.5.13.1", kBackplaneData, answer)}}}})));
    const std::vector<Delivered> delivered = runComponentVpd(host);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].text("Name"), "Power BackPlane");
    const std::vector<std::string> sent = sentDotCommands();
    // The power supply uses the same data bytes, so the whole string including the path is
    // compared.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "0 4.3.5.13.1 / 00 00 80 00"), 0);
    EXPECT_EQ(host.countLogged("power backplane VPD not available...trying alternate data set"), 0u);
}

TEST(ComponentVpdRequests, WithoutNodesOnlyTheListIsBuilt) {
    TestHost host(dotServer(json::array()));
    runComponentVpd(host);
    // The command list is requested once before the nodes are visited. The "get DIMM info" line is
    // absent, so it belongs to the work done per node.
    EXPECT_EQ(logLines(), (std::vector<std::string>{"core 3 [1.1 command passed : got dotcommand list ]"}));
    EXPECT_TRUE(sentDotCommands().empty());
}

TEST(ComponentVpdRequests, FailedListStillLetsTheNodesBeCounted) {
    TestHost host(dotServer(json::array({{{"counts", kOneOfEachCounted}}}), {{"dotCommandList", false}}));
    runComponentVpd(host);
    EXPECT_TRUE(host.logged(3, "1.1 command failed: can not build dotcommand list ", "core"));
    EXPECT_EQ(countQueries(), (std::vector<std::string>{"4.3.5.11.1", "4.3.5.12.1", "4.3.5.14.1"}));
    // A failed list is logged but stops nothing: the requests are the same as with a list.
    EXPECT_EQ(sentDotCommands(), kAllRequests);
}

// The last path byte carries the instance number; a count it cannot carry
// stops at the last number it can, instead of wrapping round to 0.
TEST(ComponentVpdRequests, CountBeyondTheLastInstanceNumberStopsThere) {
    // A count cut to one byte would be 160 (100000 modulo 256) and give 160 requests, so the 255
    // expected below tells stopping at the limit apart from truncation.
    TestHost host(dotServer(json::array({{{"counts", {{"4.3.5.12", 100000}}}}})));
    runComponentVpd(host);
    std::vector<std::string> powerSupplies;
    for (const std::string& sent : sentDotCommands()) {
        // Other components are requested in the same run. The dot at the end of the prefix keeps
        // the match to power supply instances.
        if (sent.starts_with("0 4.3.5.12.")) powerSupplies.push_back(sent);
    }
    // Must come before front() and back(), which are undefined on an empty vector.
    ASSERT_EQ(powerSupplies.size(), 255u);
    EXPECT_EQ(powerSupplies.front(), "0 4.3.5.12.1 / 00 00 80 00");
    EXPECT_EQ(powerSupplies.back(), "0 4.3.5.12.255 / 00 00 80 00");
}

// A short answer after a long one: the fields the short one does not cover
// must come out empty, not with the earlier answer's bytes.
TEST(ComponentVpdRequests, AnswerBufferIsClearedBeforeEveryRequest) {
    // Fills every field, so that any byte left over from this answer would show in the next one.
    const json fullVpd = {{"vpd",
                           {{"partNumber", "42C4399"},
                            {"fruNumber", "42C4398"},
                            {"serialNumber", "PB0017"},
                            {"vendor", "VLTR"},
                            {"slot", "1"}}}};
    // Ends one byte into the part number. If the buffer kept the earlier answer, the text would
    // run on as "P2C4399" instead of stopping after "P".
    const char* shortVpd = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 50";  // part number "P"
    // Name is left out so that the processor card and the DASD backplane row can share these
    // texts.
    const Texts shortVpdTexts = {
        {"IdentifyingNumber", " "}, {"Location", ""},     {"PartNumber", "P"}, {"SerialNumber", ""},
        {"FRUNumber", " "},         {"DevicePrefix", ""}, {"Vendor", " "},     {"SlotNumber", ""}};
    struct Case {
        const char* what;
        json node;
        std::string shortName;
        Texts expected;  // of the short answer's instance, Name left out
    };
    // The rows cover a repeat of the same component as well as a change from one component to the
    // next, since leftovers could pass either way.
    const Case cases[] = {
        {"DIMM after DIMM",
         {{"counts", {{"4.3.5.11", 2}}},
          {"dot",
           {dot("4.3.5.11.1", kDimmData,
                {{"dimm",
                  {{"manufacturer", "7F 98"},
                   {"location", 5},
                   {"partNumber", "99U5316-028.A00LF"},
                   {"revision", "A0"},
                   {"serial", "68 0D 35 3A"}}}}),
            dot("4.3.5.11.2", kDimmData, "00")}}},
         "DIMM 2",
         {{"IdentifyingNumber", "2"},
          {"FRUNumber", " "},
          {"Vendor", " "},
          {"Location", ""},
          {"PartNumber", ""},
          {"RevisionLevel", ""},
          {"SerialNumber", ""}}},
        {"processor card after power backplane",
         {{"dot", {dot("4.3.5.13.1", kBackplaneData, fullVpd), dot("4.3.5.3.1", kProcessorCardData, shortVpd)}}},
         "Processor Card",
         shortVpdTexts},
        {"DASD backplane after DASD backplane",
         {{"counts", {{"4.3.5.14", 2}}},
          {"dot", {dot("4.3.5.14.1", kDasdData, fullVpd), dot("4.3.5.14.2", kDasdData, shortVpd)}}},
         "DASD BackPlane",
         shortVpdTexts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost host(dotServer(json::array({c.node})));
        const std::vector<Delivered> delivered = runComponentVpd(host);
        // The long answer is requested first and delivered first, so index 1 below is the instance
        // of the short one.
        ASSERT_EQ(delivered.size(), 2u) << host.logText();
        Texts second = texts(delivered[1]);
        // Protects front() and erase(), which need at least one element.
        ASSERT_FALSE(second.empty());
        EXPECT_EQ(second.front(), (std::pair<std::string, std::string>{"Name", c.shortName}));
        // Name has been checked on its own; without it the remaining texts line up with the
        // expected list.
        second.erase(second.begin());
        EXPECT_EQ(second, c.expected);
    }
}

}  // namespace
}  // namespace spfw::test
