#pragma once
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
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
void writeTableRunHeading(std::ostream& out, std::size_t index, std::size_t count);

// One run's table, made as the run is delivered. The layout needs every
// row's widths before the first row is printed, so the run keeps what the
// table shows of each instance, not the instance: each cell's text in one
// arena of text and, per class, one small record per cell (where its text
// lies, which property it shows). The table is laid out and written once
// the run has ended.
class TableRun {
public:
    explicit TableRun(std::vector<std::string> classes);  // the classes the run asked for
    void add(const DeliveredInstance& instance);
    void write(std::ostream& out, const TableStyle& style) const;

    struct Cell {
        std::size_t offset;  // of its text in the arena
        std::uint32_t size;
        std::uint32_t name;  // the property, by its place in the section's names
    };
    // One class's rows, in delivery order.
    struct Section {
        std::string className;
        std::vector<std::string> names;    // its properties, in the order first delivered
        std::vector<Cell> cells;           // row after row
        std::vector<std::size_t> rowEnds;  // where each row's cells end

        // The place of a property among the names, added where it is new;
        // `hint` is where it is likely to be.
        std::uint32_t nameOf(const std::string& name, std::size_t hint);
    };

private:
    Section& sectionFor(const std::string& className);

    std::vector<std::string> classes_;
    std::vector<Section> sections_;  // in the order their classes were first delivered
    std::string arena_;
    std::size_t lastSection_ = 0;  // where the last instance went
};

}  // namespace torvin::cli
