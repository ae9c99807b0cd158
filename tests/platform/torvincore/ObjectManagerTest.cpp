#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "torvin/TTorvinException.h"
#include "torvincore/ObjectManager.h"

namespace spfw::test {

using namespace torvin::core;
using namespace NVeltroTorvin20;

namespace {

// Returns the shared manager, not a new one, so a second call changes the manager that earlier
// references point to.
ObjectManager& configured(HostConfig config = {}) {
    Schema schema;
    // Served names a provider and can be fetched without further setup. The other two name none:
    // Neighbour gets its instances from the configuration, and AbsentNeighbour is declared but
    // never given any.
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
    // Text in the right datetime form is still a string and is not converted.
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
    // Setting State again replaces its value in place: it stays ahead of Name and reads 4, and the
    // list still has two entries.
    instance->SetProperty("State", TCIMValue(static_cast<unsigned short>(4)), CallContext());
    auto* kept = dynamic_cast<CimInstance*>(instance.get());
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->properties().size(), 2u);
    EXPECT_EQ(kept->properties()[0].name(), "State");
    EXPECT_EQ(kept->properties()[0].value.ToString(), "4");
    // A declared property that was never set gives a property object with a null value and empty
    // text. Only an undeclared name throws.
    auto unset = instance->GetProperty("When", CallContext());
    EXPECT_TRUE(unset->GetValue(CallContext()).IsNull());
    EXPECT_EQ(unset->GetValueText(), "");
    EXPECT_THROW(instance->GetProperty("Undeclared", CallContext()), TTorvinException);
}

// A builder may set properties in any order and set one again; the instance
// keeps each once, where it was first set, with the last value. The class is
// wide enough to hold properties past the 32 the instance tracks by bit.
TEST(ObjectManager, PropertiesSetInAnyOrderAreKeptOnce) {
    // Appended, not "P" + text: GCC 12 at -O3 warns falsely on that (-Wrestrict).
    const auto property = [](int number) {
        std::string name = "P";
        name += std::to_string(number);
        return name;
    };
    std::string mof = "[Provider(\"P\")] class Wide {";
    for (int i = 0; i < 80; ++i) mof += " uint8 " + property(i) + ";";
    mof += " };";
    Schema schema;
    schema.addMof(mof, "wide.mof");
    ObjectManager& om = ObjectManager::instance();
    om.setSchema(std::move(schema));
    om.configure({});

    struct Case {
        const char* what;
        std::vector<int> sets;      // property numbers, in the order set; the value is the step
        std::vector<int> expected;  // property numbers as kept
    };
    const Case cases[] = {
        {"declared order", {0, 1, 2}, {0, 1, 2}},
        {"backwards", {5, 3, 1}, {5, 3, 1}},
        {"set again behind the last one", {1, 2, 3, 1}, {1, 2, 3}},
        {"set again at once", {4, 4}, {4}},
        {"past the tracked bits, set again", {70, 79, 65, 70, 79}, {70, 79, 65}},
        {"both sides of the tracked bits", {31, 32, 31, 32, 0}, {31, 32, 0}},
        {"far past them", {63, 64, 63, 64, 0}, {63, 64, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto instance = om.rootNamespace()->GetClass("Wide", CallContext())->CreateInstance(CallContext());
        std::map<int, unsigned char> last;
        for (std::size_t step = 0; step < c.sets.size(); ++step) {
            const auto value = static_cast<unsigned char>(step + 1);
            instance->SetProperty(property(c.sets[step]), TCIMValue(value), CallContext());
            last[c.sets[step]] = value;
        }
        const auto& kept = dynamic_cast<const CimInstance&>(*instance).properties();
        ASSERT_EQ(kept.size(), c.expected.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].name(), property(c.expected[i]));
            EXPECT_EQ(kept[i].value.GetUnsigned(), last[c.expected[i]]);
            EXPECT_EQ(instance->GetProperty(kept[i].name(), CallContext())->GetValue(CallContext()), kept[i].value);
        }
    }
}

// An instance keeps its values packed: each type reads back as it was set,
// through properties() and GetProperty, and a text set again with another
// length leaves the values around it as they were.
TEST(ObjectManager, EveryTypeReadsBackAsSet) {
    Schema schema;
    schema.addMof(R"([Provider("P")] class Typed { string S; uint8 U8; uint16 U16; uint32 U32; uint64 U64;
                     boolean B; datetime D; uint16 Codes[]; string Empty; string Last; };)",
                  "typed.mof");
    ObjectManager& om = ObjectManager::instance();
    om.setSchema(std::move(schema));
    om.configure({});
    std::vector<std::uint16_t> codes(300, 10);
    codes.back() = 65535;
    const std::vector<std::pair<std::string, TCIMValue>> values{
        {"S", TCIMValue(std::string("with \0 nul", 10) + std::string(300, 'x'))},  // a length past one byte
        {"U8", TCIMValue(static_cast<unsigned char>(255))},
        {"U16", TCIMValue(static_cast<unsigned short>(65535))},
        {"U32", TCIMValue(4294967295U)},
        {"U64", TCIMValue(18446744073709551615ULL)},
        {"B", TCIMValue(false)},
        {"D", TCIMValue(TCIMDateTime("20100329123456.000123-060"))},
        {"Codes", TCIMValue(codes)},
        {"Empty", TCIMValue("")},
        {"Last", TCIMValue("end")},
    };
    for (const bool setAgain : {false, true}) {
        SCOPED_TRACE(setAgain ? "S set again, shorter" : "each set once");
        auto instance = om.rootNamespace()->GetClass("Typed", CallContext())->CreateInstance(CallContext());
        for (const auto& [name, value] : values) instance->SetProperty(name, value, CallContext());
        auto expected = values;
        if (setAgain) {
            instance->SetProperty("S", TCIMValue("s"), CallContext());
            instance->SetProperty("Codes", TCIMValue(std::vector<std::uint16_t>{}), CallContext());
            expected[0].second = TCIMValue("s");
            expected[7].second = TCIMValue(std::vector<std::uint16_t>{});
        }
        const std::vector<PropertyValue> kept = dynamic_cast<const CimInstance&>(*instance).properties();
        ASSERT_EQ(kept.size(), expected.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].name(), expected[i].first);
            EXPECT_EQ(kept[i].value, expected[i].second) << expected[i].first;
            EXPECT_EQ(instance->GetProperty(expected[i].first, CallContext())->GetValue(CallContext()),
                      expected[i].second)
                << expected[i].first;
        }
    }
}

TEST(ObjectManager, ClassesPresentAndAbsent) {
    HostConfig config;
    config.classes["Neighbour"] = {
        {{"Description", TCIMValue("B")}, {"SourceNode", TCIMValue(static_cast<unsigned char>(2))}},
        {{"Description", TCIMValue("A")}}};
    ObjectManager& om = configured(config);
    auto ns = om.rootNamespace();
    EXPECT_THROW(ns->GetClass("Undeclared", CallContext()), TTorvinException);
    EXPECT_EQ(ns->GetClass("AbsentNeighbour", CallContext()), nullptr) << "an absent neighbour is no failure";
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
    // Delivering the same instance again adds a second result; duplicates are not merged.
    a->Deliver(CallContext());
    QueryResult first = om.endQuery();
    ASSERT_EQ(first.instances.size(), 2u);
    EXPECT_EQ(first.instances[0]->className(), "Served");
    // A new query starts empty, so what was delivered to the previous one must not show up again.
    om.beginQuery();
    EXPECT_TRUE(om.endQuery().instances.empty());
}

// A host that writes instances out as they come gets each one while Deliver
// lasts, as it is then, and the object manager keeps none; the handler ends
// with its query.
TEST(ObjectManager, DeliveryHandlerTakesEachInstanceAndNoneIsKept) {
    ObjectManager& om = configured();
    std::vector<std::string> seen;
    om.beginQuery([&seen](const torvin::core::CimInstance& instance) {
        seen.push_back(instance.className() + ":" + instance.properties().at(0).value.GetString());
    });
    auto a = newServed(om);
    a->SetProperty("Name", TCIMValue("a"), CallContext());
    a->Deliver(CallContext());
    a->SetProperty("Name", TCIMValue("b"), CallContext());
    a->Deliver(CallContext());
    EXPECT_EQ(seen, (std::vector<std::string>{"Served:a", "Served:b"}));
    EXPECT_TRUE(om.endQuery().instances.empty());

    om.beginQuery();
    a->Deliver(CallContext());
    EXPECT_EQ(seen.size(), 2u) << "the handler outlived its query";
    EXPECT_EQ(om.endQuery().instances.size(), 1u);
}

}  // namespace spfw::test
