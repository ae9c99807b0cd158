#pragma once
#include <ostream>
#include <vector>

#include "QueryRun.h"
#include "RunProblems.h"
#include "RunSource.h"
#include "torvincore/Log.h"

namespace torvin::cli {

// The machine-readable document:
// {"source": {...}, "queries": [...], "problems": [...], "log": [...]}.
void writeJson(std::ostream& out, const RunSource& source, const std::vector<QueryRun>& runs,
               const std::vector<RunProblem>& problems, const std::vector<core::LogEntry>& log);

}  // namespace torvin::cli
