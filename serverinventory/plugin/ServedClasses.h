#pragma once
#include <span>
#include <vector>

#include "plugin/InstanceRows.h"

namespace serverinventory {

class SourceContext;

// A class the plug-in serves and how its instances are made: `collect` reads
// its sources and maps their records to rows. It runs the first time a query
// asks for the class, never before (loading the plug-in costs nothing).
struct ServedClass {
    const char* name;
    std::vector<InstanceRows> (*collect)(SourceContext& context);
};

// Every class of the plug-in, in schema order (schema/serverinventory.mof).
std::span<const ServedClass> servedClasses();

// Reads the records of one source and maps each to rows, in the source's
// order: the shape of every collector.
template <class Record>
std::vector<InstanceRows> mapRecords(const std::vector<Record>& records, InstanceRows (*map)(const Record&)) {
    std::vector<InstanceRows> out;
    out.reserve(records.size());
    for (const Record& record : records) out.push_back(map(record));
    return out;
}

}  // namespace serverinventory
