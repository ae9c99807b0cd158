#pragma once
#include <optional>
#include <string>
#include <vector>

#include "RunTorvin.h"

namespace spfw::test {

// One `torvin query --format json` against a BMC, every message also copied
// to standard error and to a --log file.
struct BmcRun {
    spfw::test::TorvinResult result;
    std::string logFileText;
    double seconds = 0;

    nlohmann::json json() const { return result.json(); }
    bool logged(const std::string& text) const;
    // The instances of one class the query delivered.
    std::vector<nlohmann::json> instances(const std::string& className) const;
    // One property's value of an instance.
    static nlohmann::json property(const nlohmann::json& instance, const std::string& name);
};

struct BmcTarget {
    std::string address;
    std::string passwordFile;               // empty: the password is given in TORVIN_BMC_PASSWORD
    std::vector<std::string> options = {};  // more of torvin's options ("--bmc-cipher-suite", "17")
};

BmcRun runAgainstBmc(const std::string& profileJson, const BmcTarget& target, const std::vector<std::string>& classes);

// Fails the test when the password shows up in anything torvin wrote.
void expectPasswordNowhere(const BmcRun& run);

}  // namespace spfw::test
