/*
 * Routes the events of each run to the writer of the chosen format. The calls must come as begin,
 * any instances, then end for each run, with finish once after the last. JSON and MOF are written
 * along the way, a table at the end of its run, and Prometheus text only in finish.
 */
#include "output/QueryOutput.h"

#include <unistd.h>

#include "output/MofOutput.h"
#include "torvincore/Log.h"

namespace torvin::cli {

QueryOutput::QueryOutput(const std::string& format, std::ostream& out, const SourceDescription& source, int count)
    : format_(format), out_(out), count_(static_cast<std::size_t>(count)) {
    // From here on, json_ holding a value is what marks the JSON format.
    if (format_ == "json") {
        json_.emplace(out_, source);
    } else if (format_ == "table") {
        tableStyle_ = tableStyleFor(STDOUT_FILENO);
    }
}

void QueryOutput::begin(const std::vector<std::string>& classes) {
    if (json_) {
        json_->beginQuery(classes);
    } else if (format_ == "mof") {
        writeMofRunHeading(out_, written_, count_);
    } else if (format_ == "table") {
        table_.emplace(classes);
    } else {
        // A fresh object drops the series of the run before, so finish writes the last run alone.
        prometheus_ = PrometheusRun();
    }
}

void QueryOutput::instance(const DeliveredInstance& instance) {
    if (json_) {
        json_->instance(instance);
    } else if (format_ == "mof") {
        writeMofInstance(out_, instance, mofText_);
    } else if (format_ == "table") {
        table_->add(instance);
    } else {
        prometheus_.add(instance);
    }
}

void QueryOutput::end(const std::optional<QueryError>& error) {
    // Once set it stays set, so a failure in an early run still counts in finish.
    aQueryFailed_ = aQueryFailed_ || error.has_value();
    if (json_) {
        json_->endQuery(error);
    } else if (format_ == "table") {
        writeTableRunHeading(out_, written_, count_);
        table_->write(out_, tableStyle_);
        table_.reset();
    }
    ++written_;
}

void QueryOutput::finish(const std::vector<SourceProblem>& problems, double collectionSeconds) {
    if (json_) {
        json_->finish(problems, core::logEntries());
    } else if (format_ == "prometheus") {
        prometheus_.write(out_, aQueryFailed_, problems, collectionSeconds);
    }
}

}  // namespace torvin::cli
