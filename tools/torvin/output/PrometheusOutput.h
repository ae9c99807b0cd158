#pragma once
#include <array>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "run/InstanceIdentity.h"
#include "run/QueryAnswer.h"
#include "run/SourceProblems.h"

namespace torvin::cli {

// The inventory in the Prometheus text exposition format, for node_exporter's
// textfile collector. Of the last run `run` (a repeated query would only
// repeat its series), one series of value 1 per instance:
//   torvin_firmware_info{class,node,name,id,version,build,manufacturer}   what has a version
//   torvin_vpd_info{class,node,name,id,part_number,fru_number,serial_number,vendor,revision_level}
//   torvin_fru_info{class,node,name,id,manufacturer,product,part_number,serial_number}   the BMC's FRUs
//   torvin_device_info{class,node,name,id,description,manufacturer}   the rest (USB devices, ...)
// `id` makes every label set unique (InstanceIdentity.h). A class a problem
// names as its source has no series: what it delivered stands in for a value
// that was not read. Then
//   torvin_problem{source,reason}   one per problem
//   torvin_collection_seconds       how long loading the source and querying took
//   torvin_collection_success       1, or 0 when a query of the run failed (aQueryFailed) or a
//                                   source could not be read
//   torvin_problems                 how many problems the run had
// Label values are valid UTF-8 with backslash, double quote and line feed
// escaped, as the format requires.
void writePrometheus(std::ostream& out, const QueryAnswer& run, bool aQueryFailed,
                     const std::vector<SourceProblem>& problems, double collectionSeconds);

// The same, made as the run is delivered: the series are grouped by metric
// and a class may be left out by a problem only the end of the run knows, so
// each instance's labels are kept (not the instance) until write.
class PrometheusRun {
public:
    void add(const DeliveredInstance& instance);
    void write(std::ostream& out, bool aQueryFailed, const std::vector<SourceProblem>& problems,
               double collectionSeconds) const;

    struct Series {
        InstanceIdentity identity;
        std::string distinguishing;       // distinguishingText of the instance
        std::vector<std::string> values;  // of the metric's own labels, in its order
    };

private:
    // A series kept as one text, every field its length (4 bytes) and its
    // bytes in the order of Series: one block each rather than eight strings.
    static std::string packed(const Series& series);
    static Series unpacked(const std::string& packed, std::size_t values);

    std::array<std::deque<std::string>, 4> byMetric_;  // firmware, VPD, FRU, device
};

}  // namespace torvin::cli
