// What the builders make of component answers: property order, texts,
// blanks, node prefixes and the numbering of a two-node server.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "VpdTestSupport.h"

namespace spfw::test {
namespace {

// Gives the component VPD step a simulated SP server described in JSON and checks the property
// texts of what it delivers. The table test takes the nodes of a row, runs the step once and
// compares the single delivered instance with the expected names and texts, so order and blanks
// count as much as values. The sample test instead reads a profile from disk and sends a class
// query, then looks at the names across both nodes and at the log. Requests for which a node has
// no answer must add no instance in either test.
struct InstanceCase {
    const char* what;
    // One JSON object per node. An empty object is a node that answers nothing, yet it makes the
    // server a two-node one and so brings the "Node 1: " prefix into the expected names.
    json nodes;
    // Compared as a whole, so a property that is missing, extra or out of order fails the row just
    // as a wrong text does.
    Texts expected;
};

json counted(const char* component, int count) { return {{component, count}}; }

// Shared by the single-node and the two-node row, so that these differ only in the node prefix of
// Name and in Location. The serial number is expected twice, as SerialNumber and as DevicePrefix.
const json kPowerSupplyAnswer = {{"vpd",
                                  {{"partNumber", "39Y7201"},
                                   {"fruNumber", "39Y7200"},
                                   {"serialNumber", "K1A0B3"},
                                   {"vendor", "ACPS"},
                                   {"slot", "1"}}}};
// The raw forms differ from the expected texts: manufacturer CE comes out as a maker's name,
// location 4Bh as its ASCII letter K, and the serial bytes 12 AB 00 7F as the digits 12AB007F. The
// zero byte in the serial must not cut it short.
const json kDimmAnswer = {{"dimm",
                           {{"manufacturer", "CE"},
                            {"location", 0x4B},
                            {"partNumber", "M470T5663QZ3-CE6"},
                            {"revision", "3Q"},
                            {"serial", "12 AB 00 7F"}}}};

// Two kinds of "nothing" must be kept apart here: IdentifyingNumber, FRUNumber and Vendor are a
// single space when there is no value, while Location, SlotNumber and the DIMM texts are empty.
// The property order also depends on the component: the planar starts with IdentifyingNumber, the
// others with Name. Processor card and planar rows carry no counts, because these are asked for
// without one.
const InstanceCase kInstanceCases[] = {
    {"power supply on a single node",
     json::array(
         {{{"counts", counted("4.3.5.12", 1)}, {"dot", {dot("4.3.5.12.1", kPowerSupplyData, kPowerSupplyAnswer)}}}}),
     {{"Name", "Power Supply 1"},
      {"IdentifyingNumber", " "},
      {"Location", ""},
      {"PartNumber", "39Y7201"},
      {"SerialNumber", "K1A0B3"},
      {"FRUNumber", "39Y7200"},
      {"DevicePrefix", "K1A0B3"},
      {"Vendor", "ACPS"},
      {"SlotNumber", "1"}}},
    {"power supply without FRU number, vendor and slot",
     json::array({{{"counts", counted("4.3.5.12", 1)},
                   {"dot",
                    {dot("4.3.5.12.1", kPowerSupplyData,
                         {{"vpd", {{"partNumber", "39Y7201"}, {"serialNumber", "K1A0B3"}}}})}}}}),
     {{"Name", "Power Supply 1"},
      {"IdentifyingNumber", " "},
      {"Location", ""},
      {"PartNumber", "39Y7201"},
      {"SerialNumber", "K1A0B3"},
      {"FRUNumber", " "},
      {"DevicePrefix", "K1A0B3"},
      {"Vendor", " "},
      {"SlotNumber", ""}}},
    // Each field is followed by a non-zero byte of the next one: a text must
    // stop at its field's end.
    {"processor card with every field at full width",
     json::array({{{"dot",
                    {dot("4.3.5.3.1", kProcessorCardData,
                         {{"vpd",
                           {{"partNumber", "PART56789012"},
                            {"fruNumber", "FRU456789012"},
                            {"serialNumber", "SER456"},
                            {"vendor", "VEND"},
                            {"slot", "7"}}}})}}}}),
     {{"Name", "Processor Card"},
      {"IdentifyingNumber", " "},
      {"Location", ""},
      {"PartNumber", "PART56789012"},
      {"SerialNumber", "SER456"},
      {"FRUNumber", "FRU456789012"},
      {"DevicePrefix", "SER456"},
      {"Vendor", "VEND"},
      {"SlotNumber", "7"}}},
    {"power supply on the first of two nodes",
     json::array(
         {{{"counts", counted("4.3.5.12", 1)}, {"dot", {dot("4.3.5.12.1", kPowerSupplyData, kPowerSupplyAnswer)}}},
          json::object()}),
     {{"Name", "Node 1: Power Supply 1"},
      {"IdentifyingNumber", " "},
      {"Location", "Node 1"},
      {"PartNumber", "39Y7201"},
      {"SerialNumber", "K1A0B3"},
      {"FRUNumber", "39Y7200"},
      {"DevicePrefix", "K1A0B3"},
      {"Vendor", "ACPS"},
      {"SlotNumber", "1"}}},
    {"planar on a single node",
     json::array(
         {{{"dot",
            {dot("4.3.5.2.1", kPlanarData, {{"planar", {{"serialNumber", "Y010UF"}, {"partNumber", "44E5081"}}}})}}}}),
     {{"IdentifyingNumber", " "},
      {"Name", "Planar"},
      {"Vendor", " "},
      {"FRUNumber", " "},
      {"Location", ""},
      {"PartNumber", "44E5081"},
      {"SerialNumber", "Y010UF"}}},
    {"planar on the second of two nodes",
     json::array(
         {json::object(),
          {{"dot",
            {dot("4.3.5.2.1", kPlanarData, {{"planar", {{"serialNumber", "Y010UF"}, {"partNumber", "44E5081"}}}})}}}}),
     {{"IdentifyingNumber", " "},
      {"Name", "Node 2: Planar"},
      {"Vendor", " "},
      {"FRUNumber", " "},
      {"Location", "Node 2"},
      {"PartNumber", "44E5081"},
      {"SerialNumber", "Y010UF"}}},
    {"DIMM on a single node",
     json::array({{{"counts", counted("4.3.5.11", 1)}, {"dot", {dot("4.3.5.11.1", kDimmData, kDimmAnswer)}}}}),
     {{"Name", "DIMM 1"},
      {"IdentifyingNumber", "1"},
      {"FRUNumber", " "},
      {"Vendor", "Samsung"},
      {"Location", "K"},
      {"PartNumber", "M470T5663QZ3-CE6"},
      {"RevisionLevel", "3Q"},
      {"SerialNumber", "12AB007F"}}},
    {"DIMM without maker data",
     json::array(
         {{{"counts", counted("4.3.5.11", 1)}, {"dot", {dot("4.3.5.11.1", kDimmData, {{"dimm", json::object()}})}}}}),
     {{"Name", "DIMM 1"},
      {"IdentifyingNumber", "1"},
      {"FRUNumber", " "},
      {"Vendor", " "},
      {"Location", ""},
      {"PartNumber", ""},
      {"RevisionLevel", ""},
      {"SerialNumber", ""}}},
    {"DIMM on the first of two nodes",
     json::array(
         {{{"counts", counted("4.3.5.11", 1)}, {"dot", {dot("4.3.5.11.1", kDimmData, kDimmAnswer)}}}, json::object()}),
     {{"Name", "Node 1: DIMM 1"},
      {"IdentifyingNumber", "1"},
      {"FRUNumber", " "},
      {"Vendor", "Samsung"},
      {"Location", "Node 1: K"},
      {"PartNumber", "M470T5663QZ3-CE6"},
      {"RevisionLevel", "3Q"},
      {"SerialNumber", "12AB007F"}}},
};

TEST(ComponentVpdInstances, PropertiesInOrderWithTheirTexts) {
    for (const InstanceCase& c : kInstanceCases) {
        // All rows share one test, so the row's title has to be attached to each failure.
        SCOPED_TRACE(c.what);
        TestHost host(dotServer(c.nodes));
        const std::vector<Delivered> delivered = runComponentVpd(host);
        // Guards the index below. It also proves that the unanswered requests of the row delivered
        // nothing. A failure here ends the whole test, so later rows are then not run.
        ASSERT_EQ(delivered.size(), 1u) << host.logText();
        EXPECT_EQ(texts(delivered[0]), c.expected);
    }
}

// A file that cannot be opened gives an empty string and no error, so a wrong path shows up only
// later, when the host is given an empty profile.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sample profile: a full query, node by node, every node numbering its
// components from 1, and the power backplane found through its alternate data set.
TEST(ComponentVpdInstances, TwoNodeSampleProfile) {
    // The directory is a macro set by the build; it is wrapped in a std::string so that the file
    // name can be appended with +.
    TestHost host(readFile(std::string(SPFW_PROFILES_DIR) + "/vpd-two-node.json"));
    std::vector<std::string> names;
    for (const Delivered& instance : host.query({"VeltroSG_Vpd"})) names.push_back(instance.text("Name"));
    // Numbers appear only on DIMMs and power supplies. The two DASD backplanes of node 2 therefore
    // have the same name, and both must be in the list.
    const std::vector<std::string> expected = {
        "Node 1: DIMM 1",          "Node 1: DIMM 2",         "Node 1: Power Supply 1",  "Node 1: Power Supply 2",
        "Node 1: Power BackPlane", "Node 1: Processor Card", "Node 1: DASD BackPlane",  "Node 1: Planar",
        "Node 2: DIMM 1",          "Node 2: Power Supply 1", "Node 2: Power BackPlane", "Node 2: Processor Card",
        "Node 2: DASD BackPlane",  "Node 2: DASD BackPlane", "Node 2: Planar",
    };
    EXPECT_EQ(names, expected) << host.logText();
    // Once per node, on the core logger and with fdrWriteLog.
    EXPECT_EQ(host.countLogged("power backplane VPD not available...trying alternate data set"), 4u);
    // This text, with a capital P, is logged when the alternate data set fails too. None of it,
    // together with the four lines above (two nodes times two channels), shows that each node
    // answered on the second try.
    EXPECT_EQ(host.countLogged("Power backplane VPD not available"), 0u);
}

}  // namespace
}  // namespace spfw::test
