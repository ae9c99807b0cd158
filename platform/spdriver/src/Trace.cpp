#include "TraceLog.h"

namespace torvin::spdriver {

namespace {

std::vector<TraceEntry>& entries() {
    static std::vector<TraceEntry> calls;
    return calls;
}

}  // namespace

void recordCall(TraceEntry entry) { entries().push_back(std::move(entry)); }

const std::vector<TraceEntry>& trace() { return entries(); }

void clearTrace() { entries().clear(); }

}  // namespace torvin::spdriver
