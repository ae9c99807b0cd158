#include <gtest/gtest.h>

#include "torvin/TTorvinException.h"
#include "torvincore/ObjectManager.h"

namespace spfw::test {

using namespace torvin::core;
using namespace NVeltroTorvin20;

namespace {

ObjectManager& configured(HostConfig config = {}) {
    Schema schema;
    schema.addMof(
        R"([Provider("P")] class Served { string Name; uint8 Node; uint16 State; datetime When; boolean B; uint64 Big; };
                    class Neighbour { string Description; uint8 SourceNode; };
                    class AbsentNeighbour { string Description; };)",
        "test.mof");
    ObjectManager& om = ObjectManager::instance();
    om.setSchema(std::move(schema));
    om.configure(std::move(config));
    return om;
}

boost::shared_ptr<ICIMInstance> newServed(ObjectManager& om) {
    return om.rootNamespace()->GetClass("Served", CallContext())->CreateInstance(CallContext());
}

}  // namespace

TEST(ObjectManager, SetPropertyChecksNameAndType) {
    ObjectManager& om = configured();
    auto instance = newServed(om);
    instance->SetProperty("Name", TCIMValue("x"), CallContext());
    instance->SetProperty("Node", TCIMValue(static_cast<unsigned char>(1)), CallContext());
    instance->SetProperty("State", TCIMValue(static_cast<unsigned short>(3)), CallContext());
    instance->SetProperty("When", TCIMValue(TCIMDateTime()), CallContext());
    instance->SetProperty("B", TCIMValue(true), CallContext());
    instance->SetProperty("Big", TCIMValue(1ULL), CallContext());
    // Every CIM type refused where another is declared.
    EXPECT_THROW(instance->SetProperty("Node", TCIMValue(static_cast<unsigned short>(1)), CallContext()),
                 TTorvinException);
    EXPECT_THROW(instance->SetProperty("State", TCIMValue(static_cast<unsigned char>(1)), CallContext()),
                 TTorvinException);
    EXPECT_THROW(instance->SetProperty("Name", TCIMValue(true), CallContext()), TTorvinException);
    EXPECT_THROW(instance->SetProperty("When", TCIMValue("20100329000000.000000+000"), CallContext()),
                 TTorvinException);
    EXPECT_THROW(instance->SetProperty("Big", TCIMValue(static_cast<unsigned short>(1)), CallContext()),
                 TTorvinException);
    EXPECT_THROW(instance->SetProperty("Undeclared", TCIMValue("x"), CallContext()), TTorvinException);
}

TEST(ObjectManager, PropertiesKeepSetOrderAndUnsetReadsNull) {
    ObjectManager& om = configured();
    auto instance = newServed(om);
    instance->SetProperty("State", TCIMValue(static_cast<unsigned short>(3)), CallContext());
    instance->SetProperty("Name", TCIMValue("a"), CallContext());
    instance->SetProperty("State", TCIMValue(static_cast<unsigned short>(4)), CallContext());
    auto* kept = dynamic_cast<CimInstance*>(instance.get());
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->properties().size(), 2u);
    EXPECT_EQ(kept->properties()[0].first, "State");
    EXPECT_EQ(kept->properties()[0].second.ToString(), "4");
    auto unset = instance->GetProperty("When", CallContext());
    EXPECT_TRUE(unset->GetValue(CallContext()).IsNull());
    EXPECT_EQ(unset->GetValueText(), "");
    EXPECT_THROW(instance->GetProperty("Undeclared", CallContext()), TTorvinException);
}

TEST(ObjectManager, ClassesPresentAndAbsent) {
    HostConfig config;
    config.classes["Neighbour"] = {
        {{"Description", TCIMValue("B")}, {"SourceNode", TCIMValue(static_cast<unsigned char>(2))}},
        {{"Description", TCIMValue("A")}}};
    ObjectManager& om = configured(config);
    auto ns = om.rootNamespace();
    EXPECT_THROW(ns->GetClass("Undeclared", CallContext()), TTorvinException);
    EXPECT_THROW(ns->GetClass("AbsentNeighbour", CallContext()), TTorvinException);
    std::vector<boost::shared_ptr<ICIMInstance>> found;
    ns->GetClass("Neighbour", CallContext())
        ->EnumerateInstances(TAddToVectorCallback<ICIMInstance>(found), true, CallContext());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->GetProperty("Description", CallContext())->GetValueText(), "B");
    EXPECT_EQ(static_cast<unsigned char>(found[0]->GetProperty("SourceNode", CallContext())->GetValue(CallContext())),
              2);
    EXPECT_EQ(found[1]->GetProperty("Description", CallContext())->GetValueText(), "A");
}

TEST(ObjectManager, DeliverAnswersTheQueryUnderWay) {
    ObjectManager& om = configured();
    om.beginQuery();
    auto a = newServed(om);
    a->SetProperty("Name", TCIMValue("a"), CallContext());
    a->Deliver(CallContext());
    a->Deliver(CallContext());
    QueryResult first = om.endQuery();
    ASSERT_EQ(first.instances.size(), 2u);
    EXPECT_EQ(first.instances[0]->className(), "Served");
    om.beginQuery();
    EXPECT_TRUE(om.endQuery().instances.empty());
}

}  // namespace spfw::test
