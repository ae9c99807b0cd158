// Another plug-in's empty handles, which the project's host never hands out:
// a hand-made namespace serves them, and every collector that reads a
// neighbour's class treats each one like the host call that gave it failing.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "TestHost.h"
#include "spfirmware/SPName.h"
#include "torvin/TTorvinException.h"

namespace spfw::test {

using NVeltroTorvin20::CallContext;
using NVeltroTorvin20::ICIMClass;
using NVeltroTorvin20::ICIMInstance;
using NVeltroTorvin20::ICIMNamespace;
using NVeltroTorvin20::ICIMProperty;
using NVeltroTorvin20::TCIMValue;
using NVeltroTorvin20::TTorvinException;

namespace {

class FixedProperty final : public ICIMProperty {
public:
    explicit FixedProperty(TCIMValue value) : value_(std::move(value)) {}
    TCIMValue GetValue(CallContext) override { return value_; }
    std::string GetValueText() override { return value_.ToString(10); }

private:
    TCIMValue value_;
};

// Properties it does not hold come back as empty handles.
class FixedInstance final : public ICIMInstance {
public:
    explicit FixedInstance(std::map<std::string, TCIMValue> properties) : properties_(std::move(properties)) {}
    void Deliver(CallContext) override {}
    boost::shared_ptr<ICIMProperty> GetProperty(const std::string& name, CallContext) override {
        const auto found = properties_.find(name);
        if (found == properties_.end()) return {};
        return boost::shared_ptr<ICIMProperty>(new FixedProperty(found->second));
    }
    void SetProperty(const std::string&, const TCIMValue&, CallContext) override {}

private:
    std::map<std::string, TCIMValue> properties_;
};

// Instances given as property maps; std::nullopt stands for an empty handle.
using Instances = std::vector<std::optional<std::map<std::string, TCIMValue>>>;

class FixedClass final : public ICIMClass {
public:
    explicit FixedClass(Instances instances) : instances_(std::move(instances)) {}
    std::string GetName(CallContext) override { return {}; }
    boost::shared_ptr<ICIMInstance> CreateInstance(CallContext) override { return {}; }
    void EnumerateInstances(NVeltroTorvin20::TInstanceCallback callback, bool, CallContext) override {
        for (const auto& item : instances_) {
            callback(item ? boost::shared_ptr<ICIMInstance>(new FixedInstance(*item))
                          : boost::shared_ptr<ICIMInstance>());
        }
    }

private:
    Instances instances_;
};

// Classes it does not hold come back as empty handles.
class FixedNamespace final : public ICIMNamespace {
public:
    FixedNamespace(const std::string& name, Instances instances) : name_(name), instances_(std::move(instances)) {}
    boost::shared_ptr<ICIMClass> GetClass(const std::string& name, CallContext) override {
        if (name != name_) return {};
        return boost::shared_ptr<ICIMClass>(new FixedClass(instances_));
    }

private:
    std::string name_;
    Instances instances_;
};

// A className other than the one a collector asks for makes its lookup return an empty handle; the
// tests pass "Other" for that.
spfirmwarevpd::NamespacePtr serving(const std::string& className, Instances instances) {
    return spfirmwarevpd::NamespacePtr(new FixedNamespace(className, std::move(instances)));
}

const char* const kNoSp = R"({"format": 1, "sp": {"kind": "none"}})";
// The description by which checkVexa knows the card. Tests put it behind an unusable item to see
// whether the enumeration went on.
const std::map<std::string, TCIMValue> kVexaDevice{{"Description", TCIMValue("Vexa Console Device")}};

}  // namespace

// The collectors answer a failed lookup in different ways: checkVexa and checkIpmiFru log it and
// leave their flag false, readNodeDescriptions gives an empty result, and getUSBTapeFirmware
// throws to its caller.
TEST(NeighbourHandles, EmptyClassHandleIsAClassThatCannotBeLookedUp) {
    TestHost host(kNoSp);
    host.plugin().checkVexa(serving("Other", {}));
    EXPECT_TRUE(host.logged(3, "spfirmwarevpd: Can't get any instance of VeltroSG_USBDevice"));
    EXPECT_FALSE(host.plugin().vexaPresent);

    // This namespace does hold an instance, but under another class name, so a flag set here would
    // mean that the name was ignored.
    host.plugin().checkIpmiFru(serving("Other", {kVexaDevice}));
    EXPECT_TRUE(host.logged(3, "spfirmwarevpd: Can't get any instance of VeltroSG_IPMIFRU"));
    EXPECT_FALSE(host.plugin().ipmiFruInUse);

    EXPECT_TRUE(spfirmwarevpd::readNodeDescriptions(serving("Other", {})).empty());
    EXPECT_THROW(host.plugin().getUSBTapeFirmware(serving("Other", {})), TTorvinException);
}

TEST(NeighbourHandles, EmptyInstanceHandleFailsTheEnumeration) {
    TestHost host(kNoSp);
    // The card stands second on purpose: a collector that merely skipped the empty handle would go
    // on, find it and set vexaPresent.
    EXPECT_THROW(host.plugin().checkVexa(serving("VeltroSG_USBDevice", {std::nullopt, kVexaDevice})), TTorvinException);
    EXPECT_FALSE(host.plugin().vexaPresent);

    EXPECT_THROW(host.plugin().checkIpmiFru(serving("VeltroSG_IPMIFRU", {std::nullopt})), TTorvinException);
    EXPECT_FALSE(host.plugin().ipmiFruInUse);

    EXPECT_THROW(host.plugin().getUSBTapeFirmware(serving("VeltroSG_TapeDrive", {std::nullopt})), TTorvinException);

    // The first computer is complete, so the empty result below shows that a failed enumeration
    // drops what was already read instead of returning a part. The exception does not leave
    // readNodeDescriptions. The cast gives the node number an unsigned 8-bit type, where a bare 1
    // would be an int.
    const auto computer = std::map<std::string, TCIMValue>{{"SourceNode", TCIMValue(static_cast<unsigned char>(1))},
                                                           {"Description", TCIMValue("A")}};
    EXPECT_TRUE(spfirmwarevpd::readNodeDescriptions(serving("VeltroSG_Marrow_ComputerSystem", {computer, std::nullopt}))
                    .empty());
}

// A missing property is milder than a missing instance for checkVexa, which logs it and goes on to
// the next device. getUSBTapeFirmware makes no such difference and throws in both cases.
TEST(NeighbourHandles, EmptyPropertyHandleIsAPropertyThatCannotBeRead) {
    TestHost host(kNoSp);
    // The device without a description is passed over; the next one is the card.
    host.plugin().checkVexa(serving("VeltroSG_USBDevice", {std::map<std::string, TCIMValue>{}, kVexaDevice}));
    EXPECT_TRUE(host.logged(3, "spfirmwarevpd: No Description property in the current instance of VeltroSG_USBDevice"));
    EXPECT_TRUE(host.plugin().vexaPresent);

    EXPECT_THROW(host.plugin().getUSBTapeFirmware(serving("VeltroSG_TapeDrive", {std::map<std::string, TCIMValue>{}})),
                 TTorvinException);

    // The description is present but SourceNode is not, and such an entry is left out of the
    // result without an exception.
    const auto withoutNode = std::map<std::string, TCIMValue>{{"Description", TCIMValue("A")}};
    EXPECT_TRUE(spfirmwarevpd::readNodeDescriptions(serving("VeltroSG_Marrow_ComputerSystem", {withoutNode})).empty());
}

}  // namespace spfw::test
