/*
 * Decides whether a host call fails: configure installs the rules with fresh counters, and
 * applyRules, run after the call has been counted, advances the matching rules and throws for the
 * first one whose window is open.
 */
#include "FaultInjector.h"

#include "torvin/TTorvinException.h"

namespace torvin::core {

void FaultInjector::configure(std::vector<Fault> faults) {
    rules_.clear();
    for (Fault& f : faults) rules_.push_back(Rule{std::move(f), 0});
    calls_ = 0;
}

namespace {

// Counts start at 1. With nth 3 and times 2, counts 3 and 4 are inside; a negative times leaves
// the window open for good.
bool inWindow(std::int64_t count, const Fault& fault) {
    if (count < fault.nth) return false;
    return fault.times < 0 || count < fault.nth + fault.times;
}

}  // namespace

void FaultInjector::applyRules(const char* op, const std::string& className, const std::string& property) {
    for (Rule& rule : rules_) {
        const Fault& f = rule.fault;
        bool fire = false;
        if (f.op == "any") {
            fire = inWindow(static_cast<std::int64_t>(calls_), f);
        } else if (f.op == op && (!f.className || *f.className == className) &&
                   (!f.property || *f.property == property)) {
            // When an earlier rule throws, the loop ends and this rule does not count that call.
            fire = inWindow(++rule.matches, f);
        }
        if (fire) {
            std::string where = std::string(op) + " " + className;
            if (!property.empty()) where += "." + property;
            throw NVeltroTorvin20::TTorvinException(
                NVeltroTorvin20::eTorvinInjectedFault,
                "injected fault at host call " + std::to_string(calls_) + ": " + where);
        }
    }
}

}  // namespace torvin::core
