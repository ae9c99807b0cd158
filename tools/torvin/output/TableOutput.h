#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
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
// table shows of each instance, not the instance: per class, one record of
// 16 bytes per cell (its text, or where its text lies in blocks of text the
// run keeps, and which property it shows). The table is laid out and
// written once the run has ended.
class TableRun {
public:
    explicit TableRun(std::vector<std::string> classes);  // the classes the run asked for
    void add(const DeliveredInstance& instance);
    void write(std::ostream& out, const TableStyle& style) const;

    // A cell's text: up to kInline bytes in the cell itself (most are
    // short), a longer one in the run's blocks of text.
    struct Cell {
        static constexpr std::size_t kInline = 8;
        union {
            const char* kept;
            char inlined[kInline];
        } text;
        std::uint32_t size;
        std::uint32_t name;  // the property, by its place in the section's names

        std::string_view view() const {
            return size <= kInline ? std::string_view(text.inlined, size) : std::string_view(text.kept, size);
        }
    };
    // One class's rows, in delivery order. Deques, not vectors: they grow
    // without moving what they hold, so a big run never holds its cells twice.
    struct Section {
        std::string className;
        std::vector<std::string> names;   // its properties, in the order first delivered
        std::deque<Cell> cells;           // row after row
        std::deque<std::size_t> rowEnds;  // where each row's cells end

        // The place of a property among the names, added where it is new;
        // `hint` is where it is likely to be.
        std::uint32_t nameOf(const std::string& name, std::size_t hint);
    };

private:
    Section& sectionFor(const std::string& className);
    const char* keep(std::string_view text);  // a copy of the text in the blocks

    std::vector<std::string> classes_;
    std::deque<Section> sections_;  // in the order their classes were first delivered; never moved
    std::vector<std::unique_ptr<char[]>> blocks_;  // of the texts longer than a cell holds
    std::size_t blockRoom_ = 0;                    // left in the last block
    std::vector<std::unique_ptr<char[]>> large_;   // a block each for the longest texts
    std::size_t lastSection_ = 0;  // where the last instance went
};

}  // namespace torvin::cli
