#pragma once
#include "spdriver/Trace.h"

namespace torvin::spdriver {

void recordCall(TraceEntry entry);
// What traceDotCommands last set.
bool dotCommandsAreTraced();

}  // namespace torvin::spdriver
