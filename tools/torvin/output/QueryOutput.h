#pragma once
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "output/JsonOutput.h"
#include "output/TableOutput.h"
#include "run/QueryAnswer.h"
#include "run/SourceDescription.h"
#include "run/SourceProblems.h"

namespace torvin::cli {

// The output of `torvin query` in the format asked for, written run by run as
// each query ends, so that a repeated query holds one run at a time however
// many it runs.
class QueryOutput {
public:
    QueryOutput(const std::string& format, std::ostream& out, const SourceDescription& source, int count);

    // The next run, in order.
    void write(QueryAnswer run);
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
    QueryAnswer last_;  // what the Prometheus format shows
};

}  // namespace torvin::cli
