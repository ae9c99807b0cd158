#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "spdriver/Export.h"

namespace torvin::spdriver {

// One call into the SP library, in call order. `call` is the method's name
// ("sendDotCommand", "isOsric", ...). node is the node index of a dot command
// and -1 for calls without one. path: the dot-command path, the Osric header
// or the component path of a count query; data: the request data, or the IPMI
// request bytes; answer: for an IPMI request that was answered (true), the
// response as the caller's buffer holds it, as long as the length reported.
// For calls returning a count, result is true when the count is 1 or more;
// for GetSplibraryInstance, when it returned the library. The names are the
// library's own literals, so an entry costs no allocation for its name
// (a fuzz input makes a hundred calls).
struct TraceEntry {
    std::string_view call;
    int node = -1;
    std::vector<std::uint8_t> path, data;
    bool result = false;
    std::vector<std::uint8_t> answer;
};

// Every call since the server was configured or the trace was cleared. The
// trace grows without bound: long benchmark loops clear it now and then.
SPDRIVER_API const std::vector<TraceEntry>& trace();
SPDRIVER_API void clearTrace();

// Whether sendDotCommand calls go into the trace (by default they do). A
// host that reads back only other calls leaves them out: a large server's
// collection sends a hundred thousand, which the trace would hold to the end.
SPDRIVER_API void traceDotCommands(bool traced);

}  // namespace torvin::spdriver
