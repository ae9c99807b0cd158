#pragma once
#include <cstddef>
#include <ostream>
#include <vector>

#include "run/QueryAnswer.h"

namespace torvin::cli {

struct TableStyle {
    bool terminal = false;    // bold headings; otherwise plain text
    std::size_t width = 100;  // the columns a line may take
    std::size_t maxCellWidth = 40;
};

// The style for output to this file descriptor: a terminal gets its own width,
// and bold headings unless NO_COLOR is set or TERM is dumb; anything else
// plain text, $COLUMNS wide or 100.
TableStyle tableStyleFor(int fd);

// For a person, one section per class in delivery order:
//   - one row per instance with the columns a reader looks for first (the
//     class's, output/LeadingColumns.h) and then every property whose value
//     differs between the instances;
//   - below it, once, each other property with the value all instances share;
//   - texts cut with "..." beyond maxCellWidth; the first column, which tells
//     the rows apart, is cut only where the width leaves no room for it; a
//     table wider than the width goes on in further blocks of columns, each
//     led by the first column.
// A property an instance does not have shows as "-"; control characters and
// bytes that are not UTF-8 as \xNN, a backslash as \\. Then, under "No
// instances of:", the classes asked for that delivered nothing.
void writeTable(std::ostream& out, const std::vector<QueryAnswer>& runs, const TableStyle& style);
// Run `index` (from 0) of `count` runs, under "Query N of M" when there are several.
void writeTableRun(std::ostream& out, const QueryAnswer& run, std::size_t index, std::size_t count,
                   const TableStyle& style);

}  // namespace torvin::cli
