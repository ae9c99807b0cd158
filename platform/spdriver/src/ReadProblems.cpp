/*
 * Keeps reported read problems, in order of arrival, in one list for the whole process.
 */
#include "ReadProblemLog.h"

namespace torvin::spdriver {

namespace {

std::vector<ReadProblem>& problems() {
    static std::vector<ReadProblem> met;
    return met;
}

}  // namespace

void reportReadProblem(ReadProblem problem) { problems().push_back(std::move(problem)); }

void clearReadProblems() { problems().clear(); }

// Returns the live list, so later reports and clears show through the reference.
const std::vector<ReadProblem>& readProblems() { return problems(); }

}  // namespace torvin::spdriver
