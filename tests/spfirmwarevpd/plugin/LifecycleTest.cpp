#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <vector>

#include "TestHost.h"
#include "torvin/TTorvinException.h"
#include "torvincore/PluginHost.h"

namespace spfw::test {

using spfirmwarevpd::SPFirmwareVpd;
using spfirmwarevpd::spfirmwarevpdLoadHandler;

namespace {

const char* const kNoSp = R"({"format": 1, "sp": {"kind": "none"}})";

// A namespace that is not a plug-in manager.
class PlainNamespace : public NVeltroTorvin20::ICIMNamespace {
public:
    boost::shared_ptr<NVeltroTorvin20::ICIMClass> GetClass(const std::string&, NVeltroTorvin20::CallContext) override {
        return {};
    }
};

// Keeps the context of each class lookup and has no class.
class ContextRecordingNamespace : public NVeltroTorvin20::ICIMNamespace {
public:
    boost::shared_ptr<NVeltroTorvin20::ICIMClass> GetClass(const std::string&,
                                                           NVeltroTorvin20::CallContext context) override {
        contexts.push_back(std::move(context));
        return {};
    }
    std::vector<NVeltroTorvin20::CallContext> contexts;
};

}  // namespace

// The host tells a plug-in's class lookups by their context: one entry that
// names the plug-in, on every lookup.
TEST(Lifecycle, ClassLookupsPassThePluginContext) {
    TestHost host(kNoSp);
    const auto ns = boost::make_shared<ContextRecordingNamespace>();
    for (int i = 0; i < 2; ++i) {
        EXPECT_THROW(host.plugin().newInstance(ns, "VeltroSG_Vpd"), NVeltroTorvin20::TTorvinException);
    }
    ASSERT_EQ(ns->contexts.size(), 2u);
    for (const auto& context : ns->contexts) {
        ASSERT_EQ(context.size(), 1u);
        EXPECT_EQ(context.begin()->first, "__ProviderContext");
        EXPECT_EQ(context.begin()->second.ToString(10), "plugin.nsp");
    }
}

TEST(Lifecycle, LoadHandlerCreatesAndRegistersOnProcessAttachOnly) {
    spfw::test::loadSourceSchema();
    // The reasons are those of a Windows DllMain: 1 is process attach, 0, 2 and 3 are process
    // detach, thread attach and thread detach, and 99 is undefined. They run before the attach, so
    // an empty list proves that they created nothing, though each returns 1.
    for (unsigned long reason : {0ul, 2ul, 3ul, 99ul}) {
        EXPECT_EQ(spfirmwarevpdLoadHandler(nullptr, reason, nullptr), 1) << reason;
        EXPECT_TRUE(torvin::core::registeredPlugins().empty()) << reason;
    }
    EXPECT_EQ(spfirmwarevpdLoadHandler(nullptr, 1, nullptr), 1);
    const auto plugins = torvin::core::registeredPlugins();
    ASSERT_EQ(plugins.size(), 1u);
    EXPECT_EQ(plugins[0]->GetName(), "SPFirmwareVPD");
    EXPECT_EQ(plugins[0]->GetVersion(), "1.0");
    EXPECT_EQ(plugins[0]->GetInterfaceVersion(), "1.0");
    EXPECT_EQ(plugins[0]->GetFlags(), 0);
    // Empties the shared list again; the next test expects to find no plug-in in it.
    torvin::core::releasePlugins();
}

TEST(Lifecycle, ManagerOfAnotherKindLeavesThePluginUnregistered) {
    // Emptied first, so that the last entry checked below comes from this load.
    torvin::core::clearLog();
    torvin::core::overridePluginManager(boost::shared_ptr<NVeltroTorvin20::ICIMNamespace>(new PlainNamespace));
    // A failed attach returns 0, unlike the reasons that are merely ignored.
    EXPECT_EQ(spfirmwarevpdLoadHandler(nullptr, 1, nullptr), 0);
    // Reset before the checks, or later loads in this process would meet the wrong manager too.
    torvin::core::overridePluginManager({});
    EXPECT_TRUE(torvin::core::registeredPlugins().empty());
    ASSERT_FALSE(torvin::core::logEntries().empty());
    EXPECT_EQ(torvin::core::logEntries().back().severity, 0);
}

TEST(Lifecycle, DeletingThroughEitherInterfaceDestroysTheObject) {
    TestHost host(kNoSp);
    auto* a = new SPFirmwareVpd();
    auto* b = new SPFirmwareVpd();
    auto* c = new SPFirmwareVpd();
    // Taken off the host's list first, so that no pointer stays there to an object deleted below.
    for (auto* p : {a, b, c}) torvin::core::unregisterPlugin(p);
    // Deleting through a base pointer is defined only if that base has a virtual destructor, so
    // each interface is tried on an object of its own.
    delete static_cast<NVeltroTorvin20::IPluginBasicQueryCallbacks*>(a);
    delete static_cast<NVeltroTorvin20::IPluginCallbacks*>(b);
    c->Release();
    // The sanitizer build reports a leak or a double free if any of the
    // three went wrong.
    EXPECT_TRUE(torvin::core::registeredPlugins().empty());
}

TEST(Lifecycle, InitializeGivesTheInitialState) {
    TestHost host(kNoSp);
    // No query comes before these checks, since collecting fills the lists.
    SPFirmwareVpd& p = host.plugin();
    for (const auto& list : p.instanceLists) EXPECT_TRUE(list.empty());
    EXPECT_TRUE(p.machineType.empty());
    EXPECT_TRUE(p.vexaFirmwareVersion.empty());
    EXPECT_FALSE(p.collected);
    EXPECT_FALSE(p.ipmiFruInUse);
    EXPECT_FALSE(p.vexaPresent);
    EXPECT_FALSE(p.ipmiFruChecked);
    EXPECT_EQ(p.spRecordClassCount, 8);
    EXPECT_EQ(p.classNames[8], "VeltroSG_SystemBIOS");
    EXPECT_EQ(p.classNames[9], "VeltroSG_Vexa");
    EXPECT_EQ(p.layoutStrings.size(), 31u);
    EXPECT_EQ(p.GetName(), p.GetName());
}

TEST(Lifecycle, SecondInitializeStoresNothingTwice) {
    TestHost host(R"({"format": 1, "machineType": "5301", "sp": {"kind": "none"},
                      "host": {"classes": {"VeltroSG_USBDevice": [{"Description": "Vexa Console Device"}],
                                           "VeltroSG_IPMIFRU": []}}})");
    const auto first = host.query({"VeltroSG_Vexa"});
    ASSERT_EQ(first.size(), 1u);
    host.plugin().Initialize();
    EXPECT_EQ(host.plugin().layoutStrings.size(), 31u);
    const auto second = host.query({"VeltroSG_Vexa"});
    EXPECT_EQ(second.size(), 1u);
    EXPECT_EQ(host.plugin().instanceLists[spfirmwarevpd::listOf(spfirmwarevpd::kVexa)].size(), 1u);
}

}  // namespace spfw::test
