#pragma once
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "output/JsonOutput.h"
#include "output/TableOutput.h"
#include "run/QueryRun.h"
#include "run/RunProblems.h"
#include "run/RunSource.h"

namespace torvin::cli {

// The output of `torvin query` in the format asked for, written run by run as
// each query ends, so that a repeated query holds one run at a time however
// many it runs.
class RunOutput {
public:
    RunOutput(const std::string& format, std::ostream& out, const RunSource& source, int count);

    // The next run, in order.
    void write(QueryRun run);
    // After the last run: what only the whole run knows.
    void finish(const std::vector<RunProblem>& problems, double collectionSeconds);

private:
    std::string format_;
    std::ostream& out_;
    std::size_t count_;
    std::size_t written_ = 0;
    bool aQueryFailed_ = false;
    TableStyle tableStyle_;
    std::optional<JsonDocumentWriter> json_;
    QueryRun last_;  // what the Prometheus format shows
};

}  // namespace torvin::cli
