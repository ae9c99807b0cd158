#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "run/QueryAnswer.h"
#include "run/SourceDescription.h"
#include "run/SourceProblems.h"
#include "torvincore/Log.h"

namespace torvin::cli {

// The machine-readable document:
// {"source": {...}, "queries": [...], "problems": [...], "log": [...]},
// written as the run goes: the source first, each query as it ends, the
// problems and the log of the whole run last.
class JsonDocumentWriter {
public:
    JsonDocumentWriter(std::ostream& out, const SourceDescription& source);
    void query(const QueryAnswer& run);
    void finish(const std::vector<SourceProblem>& problems, const std::vector<core::LogEntry>& log);

private:
    std::ostream& out_;
    std::size_t queries_ = 0;
    std::string piece_;  // the text laid out before it is written, kept for its room
};

// The whole document at once.
void writeJson(std::ostream& out, const SourceDescription& source, const std::vector<QueryAnswer>& runs,
               const std::vector<SourceProblem>& problems, const std::vector<core::LogEntry>& log);

}  // namespace torvin::cli
