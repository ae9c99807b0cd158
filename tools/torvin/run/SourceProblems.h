#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace torvin::cli {

// A source the run was asked to read and could not, in whole or in part:
// this machine's SMBIOS table, a dump, a BMC, the IPMI device, the FRUs
// behind it. `source` names it (a path, "BMC HOST:PORT as USER", ...),
// `reason` says what went wrong and, where it helps, what to do instead.
struct SourceProblem {
    std::string source;
    std::string reason;

    bool operator==(const SourceProblem&) const = default;
};

// The problems of this run, in the order they were met. Every source appends
// here (from any thread); the query command prints each as one line on
// standard error, lists them in the JSON document and exits 4 when there is
// one. A problem reported twice is kept once.
void reportSourceProblem(SourceProblem problem);
std::vector<SourceProblem> sourceProblems();

// Each problem as the line "torvin: SOURCE: REASON". Sources and reasons carry
// outside text (paths, a BMC's words), escaped so that each stays one line.
void writeSourceProblemLines(std::ostream& out, const std::vector<SourceProblem>& problems);

}  // namespace torvin::cli
