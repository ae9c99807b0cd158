/*
 * Runs torvin once against a BMC and lets tests look into the result. runAgainstBmc writes the
 * profile to a temporary directory, hands over the password by file or by environment variable,
 * runs the program and reads its log file back. The methods of BmcRun then search the JSON answer,
 * and expectPasswordNowhere searches the raw texts.
 */
#include "BmcRun.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "SimulatedBmc.h"

namespace spfw::test {

namespace {

// Sets TORVIN_BMC_PASSWORD for one run, or makes sure it is not set.
class PasswordVariable {
public:
    explicit PasswordVariable(bool set) {
        if (set) {
            setenv("TORVIN_BMC_PASSWORD", kBmcPassword.c_str(), 1);
        } else {
            unsetenv("TORVIN_BMC_PASSWORD");
        }
    }
    // Removes the variable without putting back an earlier value, so two of these objects must not
    // overlap.
    ~PasswordVariable() { unsetenv("TORVIN_BMC_PASSWORD"); }
};

}  // namespace

// Compares whole texts; a part of a message does not match.
bool BmcRun::logged(const std::string& text) const {
    const nlohmann::json doc = json();
    for (const auto& entry : doc["log"]) {
        if (entry["text"] == text) return true;
    }
    return false;
}

std::vector<nlohmann::json> BmcRun::instances(const std::string& className) const {
    const nlohmann::json doc = json();
    std::vector<nlohmann::json> found;
    for (const auto& instance : doc["queries"][0]["instances"]) {
        if (instance["class"] == className) found.push_back(instance);
    }
    return found;
}

// A missing property is recorded as a failure but does not stop the test; the caller goes on with
// a null value.
nlohmann::json BmcRun::property(const nlohmann::json& instance, const std::string& name) {
    for (const auto& p : instance["properties"]) {
        if (p.value("name", std::string()) == name) return p["value"];
    }
    ADD_FAILURE() << "no property " << name << " in " << instance;
    return nullptr;
}

BmcRun runAgainstBmc(const std::string& profileJson, const BmcTarget& target, const std::vector<std::string>& classes) {
    const spfw::test::TempProfile profile(profileJson);
    const std::string logFile = profile.dir() + "/torvin.log";
    std::vector<std::string> args = {"query",      "--profile", profile.path(), "--bmc", target.address,
                                     "--bmc-user", kBmcUser,    "--format",     "json",  "--log-level",
                                     "9",          "--log",     logFile};
    if (!target.passwordFile.empty()) {
        args.push_back("--bmc-password-file");
        args.push_back(target.passwordFile);
    }
    args.insert(args.end(), target.options.begin(), target.options.end());
    args.insert(args.end(), classes.begin(), classes.end());

    // Has to live until runTorvin returns. With a password file the variable is cleared, so that a
    // password left in the environment cannot stand in for the file's.
    const PasswordVariable variable(target.passwordFile.empty());
    BmcRun run;
    const auto start = std::chrono::steady_clock::now();
    run.result = spfw::test::runTorvin(args);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Read before profile goes out of scope, as the log lies in its directory. If no log was
    // written, the text stays empty.
    std::ifstream in(logFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    run.logFileText = text.str();
    return run;
}

void expectPasswordNowhere(const BmcRun& run) {
    // Without this check a missing log would pass the search below.
    EXPECT_FALSE(run.logFileText.empty()) << "torvin wrote no log file";
    for (const auto& [what, text] :
         {std::pair{"standard output", &run.result.out}, std::pair{"standard error", &run.result.err},
          std::pair{"the log file", &run.logFileText}}) {
        EXPECT_EQ(text->find(kBmcPassword), std::string::npos) << "the password shows in " << what;
    }
}

}  // namespace spfw::test
