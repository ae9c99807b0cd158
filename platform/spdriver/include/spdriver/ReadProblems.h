#pragma once
// What the library was pointed at and could not read: an IPMI device or a
// BMC whose session did not open, a BMC whose FRU inventory could not be
// read. The host reports them as failed reads of its source.
#include <string>
#include <vector>

#include "spdriver/Export.h"

namespace torvin::spdriver {

struct ReadProblem {
    std::string source;  // "IPMI device /dev/ipmi0", "BMC 10.0.0.5:623 as admin"
    std::string reason;
};

// Every problem met since the machine was last configured (useSimulatedServer,
// useLiveBackend), in the order met.
SPDRIVER_API const std::vector<ReadProblem>& readProblems();

}  // namespace torvin::spdriver
