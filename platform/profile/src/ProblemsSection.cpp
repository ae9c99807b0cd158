/*
 * Reads the problems list into RecordedProblem values in list order; each item must be an object
 * with a source and a reason.
 */
#include "profile/Profile.h"

namespace torvin::profile {

std::vector<RecordedProblem> parseProblemsSection(const Node& node) {
    std::vector<RecordedProblem> problems;
    for (std::size_t i = 0; i < node.size(); ++i) {
        const Node problem = node.item(i);
        problem.expectObject({"source", "reason"});
        problems.push_back(RecordedProblem{problem.at("source").text(), problem.at("reason").text()});
    }
    return problems;
}

}  // namespace torvin::profile
