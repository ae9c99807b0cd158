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
// written as the run goes: the source first, each instance of a query as it
// is delivered and the query's error after them, the problems and the log of
// the whole run last.
class JsonDocumentWriter {
public:
    JsonDocumentWriter(std::ostream& out, const SourceDescription& source);
    // One query: its classes, each instance, how it ended.
    void beginQuery(const std::vector<std::string>& classes);
    void instance(const DeliveredInstance& instance);
    void endQuery(const std::optional<QueryError>& error);
    // A whole query at once.
    void query(const QueryAnswer& run);
    void finish(const std::vector<SourceProblem>& problems, const std::vector<core::LogEntry>& log);

private:
    void writePiece();  // writes piece_ and empties it
    void appendInstance(std::string& out, const DeliveredInstance& instance, int depth);

    // What goes before the value of an instance's property at one place.
    struct PropertyLead {
        std::string name;
        NVeltroTorvin20::ECIMType type = NVeltroTorvin20::ECIMType::Null;
        int depth = -1;
        std::string text;
    };

    std::ostream& out_;
    std::size_t queries_ = 0;
    std::size_t instances_ = 0;  // of the query under way
    std::string piece_;  // the text laid out before it is written, kept for its room
    std::vector<PropertyLead> leads_;  // by the property's place in the instance
};

// The whole document at once.
void writeJson(std::ostream& out, const SourceDescription& source, const std::vector<QueryAnswer>& runs,
               const std::vector<SourceProblem>& problems, const std::vector<core::LogEntry>& log);

}  // namespace torvin::cli
