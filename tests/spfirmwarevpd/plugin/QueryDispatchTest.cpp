#include <gtest/gtest.h>

#include "TestHost.h"
#include "spdriver/SimulatedServer.h"
#include "torvin/TTorvinException.h"
#include "torvincore/ObjectManager.h"

namespace spfw::test {

using NVeltroTorvin20::TTorvinException;

namespace {

// Vexa machine, no SP: the Vexa instance is the one stored instance that
// needs no SMBIOS or SP data, so dispatch can be seen on its own.
const char* const kVexaServer = R"({"format": 1, "machineType": "5301", "sp": {"kind": "none"},
  "host": {"classes": {"VeltroSG_USBDevice": [{"Description": "Vexa Console Device"}],
                       "VeltroSG_TapeDrive": [{"DeviceID": "USBSTOR\\SEQUENTIAL&VEN_ACME&PROD_TAPE9&REV_0123\\1"}],
                       "VeltroSG_IPMIFRU": []}}})";

std::vector<std::string> classesOf(const std::vector<Delivered>& instances) {
    std::vector<std::string> out;
    for (const auto& i : instances) out.push_back(i.className);
    return out;
}

// Returns 0 when nothing is thrown, so a test that expects 2 also fails if the query ends
// normally. Exceptions of other types pass through to gtest.
unsigned statusOf(TestHost& host, const std::vector<std::string>& classes) {
    try {
        host.query(classes);
    } catch (const TTorvinException& e) {
        return e.GetStatus().GetNumericCode();
    }
    return 0;
}

}  // namespace

TEST(QueryDispatch, ClassesAnsweredInListOrder) {
    TestHost host(kVexaServer);
    // VeltroSG_SystemBIOS has no instance on this machine: it adds nothing, yet does not stop the
    // list. The class named twice is delivered twice.
    const auto delivered = host.query(
        {"VeltroSG_USBTapeFirmwareElement", "VeltroSG_Vexa", "VeltroSG_SystemBIOS", "VeltroSG_USBTapeFirmwareElement"});
    EXPECT_EQ(classesOf(delivered), (std::vector<std::string>{"VeltroSG_USBTapeFirmwareElement", "VeltroSG_Vexa",
                                                              "VeltroSG_USBTapeFirmwareElement"}));
}

TEST(QueryDispatch, UnservedClassStopsTheListWithStatus2) {
    TestHost host(kVexaServer);
    EXPECT_EQ(statusOf(host, {"VeltroSG_Vexa", "NoSuchClass", "VeltroSG_USBTapeFirmwareElement"}), 2u);
    // The exception leaves no return value, so what was delivered before it is read from the host.
    EXPECT_EQ(classesOf(host.lastDelivered()), (std::vector<std::string>{"VeltroSG_Vexa"}));
}

TEST(QueryDispatch, FirstQueryCollectsEvenForAnEmptyOrUnservedList) {
    TestHost host(kVexaServer);
    EXPECT_TRUE(host.query({}).empty());
    EXPECT_TRUE(host.plugin().collected);
    EXPECT_EQ(host.plugin().instanceLists[spfirmwarevpd::listOf(spfirmwarevpd::kVexa)].size(), 1u);

    TestHost other(kVexaServer);
    EXPECT_EQ(statusOf(other, {"NoSuchClass"}), 2u);
    EXPECT_TRUE(other.plugin().collected);
}

TEST(QueryDispatch, LaterQueriesDeliverTheStoredInstancesWithoutCollecting) {
    TestHost host(kVexaServer);
    const auto first = host.query({"VeltroSG_Vexa"});
    const std::size_t calls = torvin::spdriver::trace().size();
    const auto second = host.query({"VeltroSG_Vexa"});
    ASSERT_EQ(second.size(), first.size());
    EXPECT_EQ(second[0].properties, first[0].properties);
    EXPECT_EQ(torvin::spdriver::trace().size(), calls);
    // The empty FRU list makes collection log this message; a count of 1 after two queries shows
    // that the second did not collect.
    EXPECT_EQ(host.countLogged("spfirmwarevpd: There is no VeltroSG_IPMIFRU instance."), 1u);
}

TEST(QueryDispatch, EmptyClassHandleRaisesInsteadOfCrashing) {
    TestHost host(kVexaServer);
    auto& om = torvin::core::ObjectManager::instance();
    // The empty handle comes second, so the Vexa class before it is still delivered, which the
    // count of 1 below checks.
    std::vector<boost::shared_ptr<NVeltroTorvin20::ICIMClass>> request{om.requestClass("VeltroSG_Vexa"), {}};
    om.beginQuery();
    EXPECT_THROW(host.plugin().BasicQuery(om.rootNamespace(), request), TTorvinException);
    EXPECT_EQ(om.endQuery().instances.size(), 1u);
}

TEST(QueryDispatch, NoLibraryTakesTheNoSpBranch) {
    TestHost host(R"({"format": 1, "sp": {"kind": "absent"}})");
    host.query({"VeltroSG_SystemBIOSElement"});
    EXPECT_TRUE(host.logged(3, "No SP's installed on the system")) << host.logText();
    EXPECT_TRUE(host.logged(1, "Could not load SPLibrary.", "fdr")) << host.logText();
}

TEST(QueryDispatch, FailedCollectionRunsAgainOnTheNextQuery) {
    // Enumerating the USB devices fails; the check lets it through, so the
    // first query fails after the run and the Vexa steps are not repeated.
    TestHost host(R"({"format": 1, "machineType": "5301", "sp": {"kind": "none"},
      "host": {"classes": {"VeltroSG_USBDevice": [{"Description": "Vexa Console Device"}], "VeltroSG_IPMIFRU": []},
               "faults": [{"op": "EnumerateInstances", "class": "VeltroSG_USBDevice"}]}})");
    EXPECT_THROW(host.query({"VeltroSG_Vexa"}), TTorvinException);
    // The flag is set although the query threw, so the second query returns an empty list instead
    // of throwing again.
    EXPECT_TRUE(host.plugin().collected);
    EXPECT_TRUE(host.query({"VeltroSG_Vexa"}).empty());
}

}  // namespace spfw::test
