/*
 * Checks that configured faults make exactly the chosen host calls throw. Each case runs the same
 * fixed sequence of calls on three instances, and run() turns the outcome into a string of dots
 * and letters that shows where the throws fell. The ObjectManager is a shared instance, so run()
 * installs the schema and the faults anew each time, and call numbers are expected to start again
 * from one.
 */
#include <gtest/gtest.h>

#include "torvin/TTorvinException.h"
#include "torvincore/ObjectManager.h"

namespace spfw::test {

using namespace torvin::core;
using namespace NVeltroTorvin20;

namespace {

// Sets Name, then Node, on three new instances; returns which steps threw,
// as "c" (create), "n" (Name) and "d" (Node) per instance.
std::string run(std::vector<Fault> faults) {
    Schema schema;
    schema.addMof("[Provider(\"P\")] class A { string Name; uint8 Node; }; [Provider(\"P\")] class B { string Name; };",
                  "t.mof");
    ObjectManager& om = ObjectManager::instance();
    om.setSchema(std::move(schema));
    HostConfig config;
    config.faults = std::move(faults);
    om.configure(std::move(config));
    std::string out;
    auto ns = om.rootNamespace();
    for (int i = 0; i < 3; ++i) {
        // Adds a dot for a step that went through and its tag for one that threw. Only
        // TTorvinException is caught; another exception would end the test.
        auto step = [&](char tag, auto&& call) {
            try {
                call();
                out += '.';
            } catch (const TTorvinException& e) {
                EXPECT_EQ(e.GetStatus().GetCode(), eTorvinInjectedFault);
                out += tag;
            }
        };
        boost::shared_ptr<ICIMInstance> instance;
        // Two host calls share this step, so "c" can mean that either GetClass or CreateInstance
        // threw.
        step('c', [&] { instance = ns->GetClass("A", CallContext())->CreateInstance(CallContext()); });
        // Without an instance there is nothing to set. The separating space is skipped as well, so
        // a failure on the second instance reads "... c... ".
        if (!instance) continue;
        step('n', [&] { instance->SetProperty("Name", TCIMValue("x"), CallContext()); });
        step('d', [&] { instance->SetProperty("Node", TCIMValue(static_cast<unsigned char>(1)), CallContext()); });
        out += ' ';
    }
    return out;
}

}  // namespace

TEST(FaultInjection, RulesChooseTheCallsThatThrow) {
    struct Case {
        const char* what;
        std::vector<Fault> faults;
        std::string steps;
    };
    // The last two numbers of a fault are the first matching call to throw and how many throw from
    // there, with -1 for no end. Only matching calls count: for Node with 2, 1 the first
    // instance's Node passes and the second's throws, giving "..d" in the second group.
    const Case cases[] = {
        {"no fault", {}, "... ... ... "},
        {"first SetProperty", {{"SetProperty", {}, {}, 1, 1}}, ".n. ... ... "},
        {"SetProperty of Node, second match", {{"SetProperty", {}, std::string("Node"), 2, 1}}, "... ..d ... "},
        {"SetProperty of Node, twice from the second", {{"SetProperty", {}, std::string("Node"), 2, 2}}, "... ..d ..d "},
        {"always from the first", {{"SetProperty", std::string("A"), std::string("Name"), 1, -1}}, ".n. .n. .n. "},
        {"other class never matches", {{"SetProperty", std::string("B"), {}, 1, -1}}, "... ... ... "},
        {"GetClass second", {{"GetClass", {}, {}, 2, 1}}, "... c... "},
        {"CreateInstance of A", {{"CreateInstance", std::string("A"), {}, 3, 1}}, "... ... c"},
        // Host calls: GetClass 1, CreateInstance 2, SetProperty 3 and 4, then 5..8 for the second instance.
        {"any: the fourth call", {{"any", {}, {}, 4, 1}}, "..d ... ... "},
        {"any: the sixth call", {{"any", {}, {}, 6, 1}}, "... c... "},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.faults), c.steps) << c.what;
}

TEST(FaultInjection, CountsEveryHostCall) {
    run({});
    // Three instances with four calls each: GetClass, CreateInstance and two SetProperty. Fetching
    // the root namespace is not counted.
    EXPECT_EQ(ObjectManager::instance().hostCallCount(), 12u);
}

}  // namespace spfw::test
