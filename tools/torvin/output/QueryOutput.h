#pragma once
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "output/JsonOutput.h"
#include "output/PrometheusOutput.h"
#include "output/TableOutput.h"
#include "run/QueryAnswer.h"
#include "run/SourceDescription.h"
#include "run/SourceProblems.h"

namespace torvin::cli {

// The output of `torvin query` in the format asked for, written as the runs
// are delivered: JSON and MOF write each instance as it comes; the table
// keeps a run's cells and the Prometheus format its last run's labels, since
// neither can write a row before it has them all. However many instances a
// run delivers or runs are repeated, no instance is held.
class QueryOutput : public AnswerSink {
public:
    QueryOutput(const std::string& format, std::ostream& out, const SourceDescription& source, int count);

    // The next run, in order.
    void begin(const std::vector<std::string>& classes) override;
    void instance(const DeliveredInstance& instance) override;
    void end(const std::optional<QueryError>& error) override;
    // After the last run: what only the whole run knows.
    void finish(const std::vector<SourceProblem>& problems, double collectionSeconds);

private:
    std::string format_;
    std::ostream& out_;
    std::size_t count_;
    std::size_t written_ = 0;
    bool aQueryFailed_ = false;
    TableStyle tableStyle_;
    std::optional<JsonDocumentWriter> json_;
    std::optional<TableRun> table_;   // the run under way
    PrometheusRun prometheus_;        // the last run
    std::string mofText_;             // room for one MOF instance
};

}  // namespace torvin::cli
