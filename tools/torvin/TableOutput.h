#pragma once
#include <ostream>
#include <vector>

#include "QueryRun.h"

namespace torvin::cli {

struct TableStyle {
    bool terminal = false;   // bold headings; otherwise plain text
    std::size_t maxCellWidth = 40;
};

// For a person: one section per class, one row per instance, the columns a
// reader looks for first (Name, Version, BuildNumber, Manufacturer,
// ReleaseDate, SourceNode), then the others, aligned.
void writeTable(std::ostream& out, const std::vector<QueryRun>& runs, const TableStyle& style);

}  // namespace torvin::cli
