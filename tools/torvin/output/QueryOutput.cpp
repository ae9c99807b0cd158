#include "output/QueryOutput.h"

#include <unistd.h>

#include "output/MofOutput.h"
#include "output/PrometheusOutput.h"
#include "torvincore/Log.h"

namespace torvin::cli {

QueryOutput::QueryOutput(const std::string& format, std::ostream& out, const SourceDescription& source, int count)
    : format_(format), out_(out), count_(static_cast<std::size_t>(count)) {
    if (format_ == "json") {
        json_.emplace(out_, source);
    } else if (format_ == "table") {
        tableStyle_ = tableStyleFor(STDOUT_FILENO);
    }
}

void QueryOutput::write(QueryAnswer run) {
    aQueryFailed_ = aQueryFailed_ || run.error.has_value();
    if (json_) {
        json_->query(run);
    } else if (format_ == "mof") {
        writeMofRun(out_, run, written_, count_);
    } else if (format_ == "table") {
        writeTableRun(out_, run, written_, count_, tableStyle_);
    } else {
        last_ = std::move(run);
    }
    ++written_;
}

void QueryOutput::finish(const std::vector<SourceProblem>& problems, double collectionSeconds) {
    if (json_) {
        json_->finish(problems, core::logEntries());
    } else if (format_ == "prometheus") {
        writePrometheus(out_, last_, aQueryFailed_, problems, collectionSeconds);
    }
}

}  // namespace torvin::cli
