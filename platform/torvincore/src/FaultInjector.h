#pragma once
#include <string>
#include <vector>

#include "torvincore/HostConfig.h"

namespace torvin::core {

// Makes chosen host calls throw TTorvinException. Every host call passes
// through check(); "any" rules count all calls, the others only the calls
// that match their operation, class and property.
class FaultInjector {
public:
    void configure(std::vector<Fault> faults);
    void check(const char* op, const std::string& className, const std::string& property = {}) {
        ++calls_;
        // Inline: every host call passes here, and most runs inject nothing.
        if (!rules_.empty()) applyRules(op, className, property);
    }
    unsigned long callCount() const { return calls_; }

private:
    void applyRules(const char* op, const std::string& className, const std::string& property);

    struct Rule {
        Fault fault;
        std::int64_t matches = 0;
    };
    std::vector<Rule> rules_;
    unsigned long calls_ = 0;
};

}  // namespace torvin::core
