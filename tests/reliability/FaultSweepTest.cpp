// Every host call of one full query made to fail in turn, on a server where
// every collector runs: the query ends as the plug-in's rules say, and what
// it delivers is never half an instance.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "RunTorvin.h"
#include "TestHost.h"
#include "torvin/TTorvinException.h"
#include "torvincore/ObjectManager.h"

namespace spfw::test {

namespace {

std::string readRichServer() {
    std::ifstream in(SPFW_TEST_DATA_DIR "/reliability/rich-server.json");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << "tests/data/reliability/rich-server.json is missing";
    return text.str();
}

// The classes torvin asks for when none is named: those the plug-in serves,
// in schema order.
std::vector<std::string> servedClasses() {
    spfw::test::loadSourceSchema();
    std::vector<std::string> classes;
    for (const auto& decl : torvin::core::ObjectManager::instance().schema().classes()) {
        if (decl.provider == "SPFirmwareVPD") classes.push_back(decl.name);
    }
    return classes;
}

std::string withFault(const std::string& profile, unsigned long nth) {
    nlohmann::json json = nlohmann::json::parse(profile);
    json["host"]["faults"] = nlohmann::json::array({{{"op", "any"}, {"nth", nth}}});
    return json.dump();
}

// The property names and values of an instance, in the order they were set.
using Properties = std::vector<std::pair<std::string, std::string>>;
Properties propertiesOf(const Delivered& instance) {
    Properties out;
    for (const auto& [name, value] : instance.properties) out.emplace_back(name, value.ToString());
    return out;
}
std::vector<std::string> namesOf(const Properties& properties) {
    std::vector<std::string> names;
    for (const auto& p : properties) names.push_back(p.first);
    return names;
}
std::string nameOf(const Delivered& instance) { return instance.has("Name") ? instance.text("Name") : std::string(); }

struct QueryOutcome {
    std::optional<unsigned> status;  // set when the query raised TTorvinException
    std::vector<Delivered> delivered;
};

QueryOutcome runQuery(TestHost& host, const std::vector<std::string>& classes) {
    QueryOutcome outcome;
    try {
        outcome.delivered = host.query(classes);
    } catch (const NVeltroTorvin20::TTorvinException& e) {
        outcome.status = e.GetStatus().GetNumericCode();
        outcome.delivered = host.lastDelivered();
    }
    return outcome;
}

// What fault-free runs deliver. An instance must equal, names and values, one
// of the main run's instances of its class and Name; one whose Name the main
// run does not know (a fallback's, or the SP named otherwise) must have the
// property list of some fault-free instance of its class.
class Reference {
public:
    void addMain(const std::vector<Delivered>& instances) {
        main_ = instances;
        addShapes(instances);
    }
    void addShapes(const std::vector<Delivered>& instances) {
        for (const auto& i : instances) shapes_[i.className].push_back(namesOf(propertiesOf(i)));
    }
    // Instances the plug-in delivers on purpose when one step fails: they
    // count as sound, by Name and values, like the main run's.
    void addAccepted(const std::vector<Delivered>& instances) {
        accepted_.insert(accepted_.end(), instances.begin(), instances.end());
        addShapes(instances);
    }
    const std::vector<Delivered>& main() const { return main_; }

    // Empty when the instance is sound, else what is wrong with it.
    std::string fault(const Delivered& instance) const {
        const Properties properties = propertiesOf(instance);
        bool nameKnown = false;
        std::vector<Delivered> known = main_;
        known.insert(known.end(), accepted_.begin(), accepted_.end());
        for (const auto& m : known) {
            if (m.className != instance.className || nameOf(m) != nameOf(instance)) continue;
            nameKnown = true;
            if (propertiesOf(m) == properties) return {};
        }
        if (nameKnown) return "differs from every fault-free instance with its Name";
        const auto shapes = shapes_.find(instance.className);
        if (shapes != shapes_.end()) {
            for (const auto& shape : shapes->second) {
                if (shape == namesOf(properties)) return {};
            }
        }
        return "has a property list no fault-free instance of its class has";
    }

private:
    std::vector<Delivered> main_;
    std::vector<Delivered> accepted_;
    std::map<std::string, std::vector<std::vector<std::string>>> shapes_;
};

std::string describe(const Delivered& instance) {
    std::string text = instance.className + " {";
    for (const auto& [name, value] : propertiesOf(instance)) text += " " + name + "=" + value;
    return text + " }";
}

std::vector<std::string> describeAll(const std::vector<Delivered>& instances) {
    std::vector<std::string> out;
    for (const auto& i : instances) out.push_back(describe(i));
    return out;
}

// One fault point: what the query raised and what it and a second query on
// the same plug-in object delivered.
struct FaultRun {
    QueryOutcome first;
    QueryOutcome second;
    bool collected = false;  // the first query finished the collection run
    unsigned long callsMade = 0;
};

class FaultSweep : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        profile_ = new std::string(readRichServer());
        classes_ = new std::vector<std::string>(servedClasses());
        reference_ = new Reference;
        {
            TestHost host(*profile_);
            reference_->addMain(host.query(*classes_));
            calls_ = torvin::core::ObjectManager::instance().hostCallCount();
        }
        {
            // The calls of the collection run alone: checkIpmiFru, then collectAll.
            TestHost host(*profile_);
            host.plugin().BasicQuery(host.ns(), {});
            collectionCalls_ = torvin::core::ObjectManager::instance().hostCallCount();
        }
        // An SP that cannot be reached: the SMBIOS fallbacks build the SP
        // firmware and diagnostics, and no BIOS element gets the SP's record.
        nlohmann::json unreachable = nlohmann::json::parse(*profile_);
        unreachable["sp"]["reachable"] = false;
        TestHost host(unreachable.dump());
        reference_->addShapes(host.query(*classes_));
        // A release date the host refuses is logged and left out; the BIOS
        // element is kept with the rest of its properties.
        nlohmann::json refusedDate = nlohmann::json::parse(*profile_);
        refusedDate["host"]["faults"] = nlohmann::json::array({{{"op", "SetProperty"},
                                                                {"class", "VeltroSG_SystemBIOSElement"},
                                                                {"property", "ReleaseDate"},
                                                                {"times", "always"}}});
        TestHost dateHost(refusedDate.dump());
        reference_->addAccepted(dateHost.query(*classes_));
    }
    static void TearDownTestSuite() {
        delete profile_;
        delete classes_;
        delete reference_;
    }

    static FaultRun runWithFault(unsigned long nth) {
        FaultRun run;
        TestHost host(withFault(*profile_, nth));
        run.first = runQuery(host, *classes_);
        run.collected = host.plugin().collected;
        run.callsMade = torvin::core::ObjectManager::instance().hostCallCount();
        run.second = runQuery(host, *classes_);
        return run;
    }

    static std::string* profile_;
    static std::vector<std::string>* classes_;
    static Reference* reference_;
    static unsigned long calls_;
    static unsigned long collectionCalls_;
};

std::string* FaultSweep::profile_ = nullptr;
std::vector<std::string>* FaultSweep::classes_ = nullptr;
Reference* FaultSweep::reference_ = nullptr;
unsigned long FaultSweep::calls_ = 0;
unsigned long FaultSweep::collectionCalls_ = 0;

std::vector<std::string> classesOf(const std::vector<Delivered>& instances) {
    std::vector<std::string> out;
    for (const auto& i : instances) out.push_back(i.className);
    return out;
}

TEST_F(FaultSweep, TheRichServerRunsEveryCollector) {
    const auto delivered = classesOf(reference_->main());
    for (const char* cls : {"VeltroSG_DiagnosticVPD", "VeltroSG_SystemBIOSElement", "VeltroSG_HardwareRevisionLevel",
                            "VeltroSG_Vpd", "VeltroSG_SPROMFirmwareVPDMain", "VeltroSG_SPROMFirmwareVPDBootROM",
                            "VeltroSG_Vexa", "VeltroSG_USBTapeFirmwareElement"}) {
        EXPECT_NE(std::find(delivered.begin(), delivered.end(), cls), delivered.end()) << cls;
    }
    EXPECT_GT(collectionCalls_, 100u);
    EXPECT_GT(calls_, collectionCalls_);
}

TEST_F(FaultSweep, EveryFailingHostCallEndsTheQueryCleanlyAndLosesNoStoredInstance) {
    for (unsigned long nth = 1; nth <= calls_; ++nth) {
        SCOPED_TRACE("host call " + std::to_string(nth) + " of " + std::to_string(calls_) + " fails");
        const FaultRun run = runWithFault(nth);
        ASSERT_GE(run.callsMade, nth) << "the fault point was never reached";
        // A failure the plug-in does not catch reaches the host as the
        // injected fault itself (torvin: exit code 1), never as another error.
        if (run.first.status) {
            EXPECT_EQ(*run.first.status, NVeltroTorvin20::eTorvinInjectedFault);
        }
        EXPECT_FALSE(run.second.status) << "the query after the failed one raised status " << *run.second.status;
        for (const QueryOutcome* query : {&run.first, &run.second}) {
            for (const Delivered& instance : query->delivered) {
                const std::string fault = reference_->fault(instance);
                EXPECT_TRUE(fault.empty()) << describe(instance) << " " << fault;
            }
        }
        // A fault that left the collection whole, or came before it (which
        // the next query then runs), loses nothing for the next query.
        if (nth > collectionCalls_ || !run.collected) {
            EXPECT_EQ(describeAll(run.second.delivered), describeAll(reference_->main()));
        }
    }
    std::cout << "[ sweep    ] " << calls_ << " fault points walked (" << collectionCalls_
              << " in the collection run)\n";
}

// The same points through the torvin binary, for the exit codes: a sample,
// since every run starts a process.
TEST_F(FaultSweep, TorvinExitsWithOneExactlyWhenTheQueryRaised) {
    const unsigned long step = std::max(1ul, calls_ / 24);
    for (unsigned long nth = 1; nth <= calls_; nth += step) {
        SCOPED_TRACE("host call " + std::to_string(nth) + " fails");
        const FaultRun inProcess = runWithFault(nth);
        const spfw::test::TempProfile file(withFault(*profile_, nth));
        // The sweep counts the host calls of spfirmwarevpd alone.
        const auto r = spfw::test::runTorvin({"query", "--profile", file.path(), "--format", "json", "--plugin",
                                              spfirmwarevpdPlugin().string()});
        ASSERT_EQ(r.exitCode, inProcess.first.status ? 1 : 0) << r.err;
        const auto query = r.json()["queries"][0];
        EXPECT_EQ(query["instances"].size(), inProcess.first.delivered.size());
        if (inProcess.first.status) {
            EXPECT_EQ(query["error"]["status"], *inProcess.first.status);
        }
    }
}

}  // namespace

}  // namespace spfw::test
