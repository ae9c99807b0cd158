#include "run/SourceProblems.h"

#include <algorithm>
#include <mutex>

#include "text/EscapedText.h"

namespace torvin::cli {

namespace {

std::mutex problemsMutex;
std::vector<SourceProblem> problems;

}  // namespace

void reportSourceProblem(SourceProblem problem) {
    const std::lock_guard<std::mutex> lock(problemsMutex);
    if (std::find(problems.begin(), problems.end(), problem) == problems.end()) problems.push_back(std::move(problem));
}

std::vector<SourceProblem> sourceProblems() {
    const std::lock_guard<std::mutex> lock(problemsMutex);
    return problems;
}

void writeSourceProblemLines(std::ostream& out, const std::vector<SourceProblem>& problems) {
    for (const SourceProblem& problem : problems) {
        out << "torvin: " << escapedText(problem.source) << ": " << escapedText(problem.reason) << '\n';
    }
}

}  // namespace torvin::cli
