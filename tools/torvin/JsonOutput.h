#pragma once
#include <ostream>
#include <vector>

#include "QueryRun.h"
#include "torvincore/Log.h"

namespace torvin::cli {

// The machine-readable document: {"queries": [...], "log": [...]}.
void writeJson(std::ostream& out, const std::vector<QueryRun>& runs, const std::vector<core::LogEntry>& log);

}  // namespace torvin::cli
