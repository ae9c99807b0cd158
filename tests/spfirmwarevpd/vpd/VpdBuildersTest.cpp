// The builders called directly: each host step refused on its own, and
// nothing built while IPMI FRU data stands in for the plug-in's own VPD.
#include <gtest/gtest.h>

#include <array>

#include "VpdTestSupport.h"
#include "torvincore/Log.h"

namespace spfw::test {
namespace {

using spfirmwarevpd::kStatusFailed;
using spfirmwarevpd::kStatusOk;
using spfirmwarevpd::kVpd;
using spfirmwarevpd::SPFirmwareVpd;

// Names the builder to call as plain data, so that the table and the loops below can run the same
// checks on all three.
enum class Builder { Component, Planar, Dimm };

// Calls the chosen builder directly, without a query or any collecting before it, and hands back
// its status. The differing argument lists of the three methods are hidden here.
unsigned build(TestHost& host, Builder builder, const char* nodeName) {
    std::array<std::uint8_t, spfirmwarevpd::kAnswerSize> answer{};
    // 0x41 is the letter A, so the answer holds no zero byte that could end a text early.
    answer.fill(0x41);  // every text field full
    SPFirmwareVpd& plugin = host.plugin();
    switch (builder) {
        case Builder::Component: return plugin.createVpdInstance("Power Supply 1", nodeName, answer.data(), host.ns());
        case Builder::Planar: return plugin.createPlanarVpdInstance("Planar", nodeName, answer.data(), host.ns());
        case Builder::Dimm: return plugin.createDimmVpdInstance("DIMM", nodeName, answer.data(), 3, host.ns());
    }
    // Not reached for the three enumerators, which all return above; it gives the function a value
    // on the path after the switch.
    return 0;
}

// Wraps a single fault in a profile. The inner braces around the fault make a one-element array,
// because nlohmann only reads a braced list as an object when its elements are pairs that start
// with a string.
std::string faultProfile(const json& fault) { return json{{"format", 1}, {"host", {{"faults", {fault}}}}}.dump(); }

// A host call to refuse and the exact text the builder must log when that happens.
struct RefusedStep {
    Builder builder;
    json fault;
    const char* message;
};

// Narrows the refusal to one property, so that the builder gets through its other SetProperty
// calls and fails at the step under test.
json refusedProperty(const char* property) {
    return {{"op", "SetProperty"}, {"class", "VeltroSG_Vpd"}, {"property", property}};
}

// This and the next constant are copied into kRefusedSteps during start-up. They must stay above
// it, because objects at namespace scope are initialised in the order they are defined in a file.
const json kRefusedClass = {{"op", "GetClass"}, {"class", "VeltroSG_Vpd"}};
const json kRefusedInstance = {{"op", "CreateInstance"}, {"class", "VeltroSG_Vpd"}};

// The expected texts differ between builders for the same property: a refused Name gives "Error
// adding VPD data" for a component but "Error adding Name" for a planar or a DIMM. A refused class
// lookup and a refused instance creation share one message. When a builder gains a property or
// changes a text, its row here has to follow.
const RefusedStep kRefusedSteps[] = {
    {Builder::Component, kRefusedClass, "Error adding VeltroSG_VPD class"},
    {Builder::Component, kRefusedInstance, "Error adding VeltroSG_VPD class"},
    {Builder::Component, refusedProperty("Name"), "Error adding VPD data"},
    {Builder::Component, refusedProperty("IdentifyingNumber"), "Error adding IdentifyingNumber"},
    {Builder::Component, refusedProperty("Location"), "Error adding Location Data"},
    {Builder::Component, refusedProperty("PartNumber"), "Error adding PartNumber"},
    {Builder::Component, refusedProperty("SerialNumber"), "Error adding SerialNumber"},
    {Builder::Component, refusedProperty("FRUNumber"), "Error adding FRUNumber"},
    {Builder::Component, refusedProperty("DevicePrefix"), "Error adding DevicePrefix"},
    {Builder::Component, refusedProperty("Vendor"), "Error adding Vendor Data"},
    {Builder::Component, refusedProperty("SlotNumber"), "Error adding SlotNumber"},
    {Builder::Planar, kRefusedClass, "Error adding VeltroSG_VPD class"},
    {Builder::Planar, refusedProperty("IdentifyingNumber"), "Error adding IdentifyingNumber"},
    {Builder::Planar, refusedProperty("Name"), "Error adding Name"},
    {Builder::Planar, refusedProperty("Vendor"), "Error adding Vendor"},
    {Builder::Planar, refusedProperty("FRUNumber"), "Error adding FRUNumber"},
    {Builder::Planar, refusedProperty("Location"), "Error adding Location"},
    {Builder::Planar, refusedProperty("PartNumber"), "Error adding PartNumber"},
    {Builder::Planar, refusedProperty("SerialNumber"), "Error adding SerialNumber"},
    {Builder::Dimm, kRefusedInstance, "Error adding VeltroSG_VPD class"},
    {Builder::Dimm, refusedProperty("Name"), "Error adding Name"},
    {Builder::Dimm, refusedProperty("IdentifyingNumber"), "Error adding IdentifyingNumber"},
    {Builder::Dimm, refusedProperty("FRUNumber"), "Error adding FRUNumber"},
    {Builder::Dimm, refusedProperty("Vendor"), "Error adding Vendor"},
    {Builder::Dimm, refusedProperty("Location"), "Error adding Location"},
    {Builder::Dimm, refusedProperty("PartNumber"), "Error adding PartNumber"},
    {Builder::Dimm, refusedProperty("RevisionLevel"), "Error adding RevisionLevel"},
    {Builder::Dimm, refusedProperty("SerialNumber"), "Error adding SerialNumber"},
};

TEST(VpdBuilders, RefusedStepLogsItsMessageAndStoresNothing) {
    for (const RefusedStep& step : kRefusedSteps) {
        SCOPED_TRACE(step.fault.dump());
        // A fresh host for each step, since the fault is part of the profile and the log and
        // instance list must start empty.
        TestHost host(faultProfile(step.fault));
        EXPECT_EQ(build(host, step.builder, "Node 1"), kStatusFailed);
        // The list stays empty even when the refusal comes late, after other properties have been
        // set: a half-filled instance must not be stored.
        EXPECT_TRUE(host.plugin().instanceLists[kVpd].empty());
        // Fatal, because the lines below read entry 0. The count also shows that one refusal is
        // reported once and not again further up.
        ASSERT_EQ(host.log().size(), 1u) << host.logText();
        EXPECT_EQ(host.log()[0].channel, "core");
        EXPECT_EQ(host.log()[0].severity, 0);
        EXPECT_EQ(host.log()[0].text, step.message);
    }
}

// The counterpart to the refused steps: with no fault in the profile the same calls succeed, so
// the empty lists above are due to the refusals.
TEST(VpdBuilders, EveryBuilderStoresItsInstance) {
    for (Builder builder : {Builder::Component, Builder::Planar, Builder::Dimm}) {
        TestHost host(json{{"format", 1}}.dump());
        EXPECT_EQ(build(host, builder, ""), kStatusOk);
        EXPECT_EQ(host.plugin().instanceLists[kVpd].size(), 1u) << host.logText();
    }
}

// With IPMI FRU data in use the builders do not even look the class up: a
// refused lookup would be logged.
TEST(VpdBuilders, NothingBuiltWhileIpmiFruDataIsInUse) {
    for (Builder builder : {Builder::Component, Builder::Planar, Builder::Dimm}) {
        // The fault acts as a tripwire: a builder that looked the class up would return
        // kStatusFailed and leave a log entry, and the checks below would catch either.
        TestHost host(faultProfile(kRefusedClass));
        // Set by hand, as no query runs here that could find the FRU data.
        host.plugin().ipmiFruInUse = true;
        // Skipping the work counts as success, so a caller can't tell it from a built instance by
        // the status alone.
        EXPECT_EQ(build(host, builder, ""), kStatusOk);
        EXPECT_TRUE(host.plugin().instanceLists[kVpd].empty());
        EXPECT_TRUE(host.log().empty()) << host.logText();
    }
}

// A full query on a server whose neighbour serves IPMI FRU records: the
// components are still asked for, but no VeltroSG_Vpd instance is built or served.
TEST(VpdBuilders, FruRecordsOfANeighbourReplaceTheComponentVpd) {
    const json planar = {{"planar", {{"serialNumber", "Y010UF"}, {"partNumber", "44E5081"}}}};
    // The empty object fills the place of the further sp keys, so that the host section can
    // follow. One VeltroSG_IPMIFRU instance without any property is enough to switch the component
    // VPD off.
    TestHost host(dotServer(json::array({{{"dot", {dot("4.3.5.2.1", kPlanarData, planar)}}}}), json::object(),
                            {{"classes", {{"VeltroSG_IPMIFRU", {json::object()}}}}}));
    // Has to run first: the flag, the list and the log checked below are results of this query.
    EXPECT_TRUE(host.query({"VeltroSG_Vpd"}).empty());
    EXPECT_TRUE(host.plugin().ipmiFruInUse);
    EXPECT_TRUE(host.plugin().instanceLists[kVpd].empty());
    // Shows that the component was still asked, so the empty result comes from the builder and not
    // from a skipped collection.
    EXPECT_TRUE(host.logged(3, "1.1 command passed : got dotcommand list "));
}

}  // namespace
}  // namespace spfw::test
