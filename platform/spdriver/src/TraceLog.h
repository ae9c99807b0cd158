/*
 * Declares how a call is appended to the trace kept for the process.
 */
#pragma once
#include "spdriver/Trace.h"

namespace torvin::spdriver {

void recordCall(TraceEntry entry);

}  // namespace torvin::spdriver
