#include "run/RunProblems.h"

#include <algorithm>
#include <mutex>

#include "text/EscapedText.h"

namespace torvin::cli {

namespace {

std::mutex problemsMutex;
std::vector<RunProblem> problems;

}  // namespace

void reportRunProblem(RunProblem problem) {
    const std::lock_guard<std::mutex> lock(problemsMutex);
    if (std::find(problems.begin(), problems.end(), problem) == problems.end()) problems.push_back(std::move(problem));
}

std::vector<RunProblem> runProblems() {
    const std::lock_guard<std::mutex> lock(problemsMutex);
    return problems;
}

void writeRunProblemLines(std::ostream& out, const std::vector<RunProblem>& problems) {
    for (const RunProblem& problem : problems) {
        out << "torvin: " << escapedText(problem.source) << ": " << escapedText(problem.reason) << '\n';
    }
}

}  // namespace torvin::cli
