#pragma once
#include <ostream>
#include <vector>

#include "run/QueryRun.h"
#include "run/RunProblems.h"

namespace torvin::cli {

// The inventory in the Prometheus text exposition format, for node_exporter's
// textfile collector. Of the last run `run` (a repeated query would only
// repeat its series):
//   torvin_firmware_info{class,node,name,version,build,manufacturer} 1   every instance but VPD
//   torvin_vpd_info{class,node,name,part_number,fru_number,serial_number,vendor,revision_level} 1
//   torvin_collection_seconds   how long loading the source and querying took
//   torvin_collection_success   1, or 0 when a query of the run failed (aQueryFailed) or a
//                               source could not be read
// Label values are valid UTF-8 with backslash, double quote and line feed
// escaped, as the format requires.
void writePrometheus(std::ostream& out, const QueryRun& run, bool aQueryFailed, const std::vector<RunProblem>& problems,
                     double collectionSeconds);

}  // namespace torvin::cli
