#include "TraceLog.h"

namespace torvin::spdriver {

namespace {

// Room for the calls of a collection run on a large server (32 nodes of 64
// DIMMs send about 5,400) at the first call, so that the entries are not
// moved again and again as they grow; pages not written stay untouched.
constexpr std::size_t kFirstEntries = 8192;

std::vector<TraceEntry>& entries() {
    static std::vector<TraceEntry> calls;
    return calls;
}

bool& dotCommandsTraced() {
    static bool traced = true;
    return traced;
}

}  // namespace

bool dotCommandsAreTraced() { return dotCommandsTraced(); }

void traceDotCommands(bool traced) { dotCommandsTraced() = traced; }

void recordCall(TraceEntry entry) {
    std::vector<TraceEntry>& calls = entries();
    if (calls.capacity() == 0) calls.reserve(kFirstEntries);
    calls.push_back(std::move(entry));
}

const std::vector<TraceEntry>& trace() { return entries(); }

void clearTrace() { entries().clear(); }

}  // namespace torvin::spdriver
