#pragma once
#include <optional>
#include <string>
#include <vector>

#include "run/QueryAnswer.h"
#include "run/SourceProblems.h"
#include "spdriver/Trace.h"

namespace torvin::cli {

// When the plug-in did not read the Vexa card's answer it delivers a default
// version (1.3.11.37) as if it were the card's. On a run whose IPMI requests
// went to a real BMC (--live, --bmc) that is a source not read: the problem,
// with source "VeltroSG_Vexa", names the version and why the card's answer
// was not read, as the card's request in `calls` (the SP library's trace)
// shows it: not sent, no IPMI device on this machine, no answer, a
// completion code of the BMC or of the card's bus, an answer without a
// version text. None when that request got a usable answer. `version` is the
// Version the delivered VeltroSG_Vexa instance carries; `ipmiDevice` whether
// the run had an IPMI peer at all (the kernel's device, or the BMC of --bmc).
std::optional<SourceProblem> vexaDefaultProblem(const std::string& version,
                                             const std::vector<torvin::spdriver::TraceEntry>& calls, bool ipmiDevice);

// The Version of the first VeltroSG_Vexa instance of the answer; none when it
// holds none.
std::optional<std::string> deliveredVexaVersion(const QueryAnswer& answer);
// The Version of this instance when it is a VeltroSG_Vexa one ("" where it has none).
std::optional<std::string> vexaVersionOf(const DeliveredInstance& instance);

}  // namespace torvin::cli
