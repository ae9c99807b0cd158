/*
 * Lays out delivered instances as text tables, one section per class. TableRun collects cells as
 * instances arrive, with each property name stored once per section and long texts in shared
 * blocks. On writing, a section's properties are split into columns and values that all rows
 * share; the columns are sized and spread over blocks that fit the width, and the shared values
 * are listed below. Nothing can be laid out before the run ends, since both the split and the
 * widths depend on all rows.
 */
#include "output/TableOutput.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <optional>
#include <string_view>
#include <utility>

#include "output/LeadingColumns.h"
#include "output/TerminalEscapes.h"
#include "output/TerminalWidth.h"
#include "text/CountedNoun.h"
#include "text/EscapedText.h"
#include "text/Utf8Text.h"

namespace torvin::cli {

using NVeltroTorvin20::ECIMType;
using NVeltroTorvin20::TCIMValue;

namespace {

constexpr std::size_t kIndent = 2;
constexpr std::size_t kGap = 2;
constexpr std::size_t kMinColumnWidth = 8;
constexpr std::size_t kMinValueWidth = 16;
constexpr std::string_view kNotSet = "-";
// What nameIndex returns when no row of the section has the property.
constexpr std::size_t kNoName = static_cast<std::size_t>(-1);

// Datetimes as a date, with the time of day when it is not midnight.
std::string cellText(const TCIMValue& value) {
    if (value.GetType() == ECIMType::String) return tableCellText(value.GetString());
    if (value.GetType() != ECIMType::DateTime) return tableCellText(value.ToString());
    const std::string cim = value.ToString();
    // The slices below need the fourteen digits of date and time. 20100329143005.000000+000
    // becomes 2010-03-29 14:30:05, and with 000000 as its time just 2010-03-29.
    if (cim.size() < 14) return tableCellText(cim);
    std::string text;
    text.append(cim, 0, 4).append("-").append(cim, 4, 2).append("-").append(cim, 6, 2);
    if (cim.compare(8, 6, "000000") != 0) {
        text.append(" ").append(cim, 8, 2).append(":").append(cim, 10, 2).append(":").append(cim, 12, 2);
    }
    return text;
}

// What the layout reads of a section: its rows' cells by property.
class Rows {
public:
    // Holds only a reference, so the section must outlive this view of it.
    explicit Rows(const TableRun::Section& section) : section_(section) {}

    std::size_t size() const { return section_.rowEnds.size(); }
    std::size_t nameCount() const { return section_.names.size(); }
    const std::string& name(std::size_t index) const { return section_.names[index]; }
    std::size_t nameIndex(std::string_view name) const {
        const auto found = std::find(section_.names.begin(), section_.names.end(), name);
        return found == section_.names.end() ? kNoName : static_cast<std::size_t>(found - section_.names.begin());
    }
    bool has(std::size_t row, std::size_t name) const { return find(row, name) != nullptr; }
    // The text of the row's first cell of that property; "-" when it has none.
    std::string_view cell(std::size_t row, std::size_t name) const {
        const TableRun::Cell* cell = find(row, name);
        return cell == nullptr ? kNotSet : cell->view();
    }

private:
    const TableRun::Cell* find(std::size_t row, std::size_t name) const {
        // rowEnds holds where each row stops in the flat list of cells: with ends 3 and 5, row 1
        // is cells 3 and 4.
        const std::size_t begin = row == 0 ? 0 : section_.rowEnds[row - 1];
        for (std::size_t i = begin; i < section_.rowEnds[row]; ++i) {
            if (section_.cells[i].name == name) return &section_.cells[i];
        }
        return nullptr;
    }

    const TableRun::Section& section_;
};

// The text cut to `width` characters with "..." where it is longer; it then
// takes min(characters, width) characters.
void appendShortened(std::string& line, std::string_view text, std::size_t characters, std::size_t width) {
    // Widths count characters while cuts are made in bytes, so firstCharactersSize converts and a
    // multi-byte character is not split. Firmware cut to 6 becomes Fir... and at 3 or less there
    // is no room for the dots, so the text is simply cut.
    if (characters <= width) {
        line += text;
    } else if (width <= 3) {
        line += text.substr(0, firstCharactersSize(text, width));
    } else {
        line.append(text.substr(0, firstCharactersSize(text, width - 3))).append("...");
    }
}

struct Layout {
    // These are indices into the section's names. The widths run parallel to them, and the blocks
    // hold positions in these two lists, not name indices.
    std::vector<std::size_t> columns;  // the properties shown as columns
    std::vector<std::size_t> widths;
    // The columns of each block of the table, block after block, as wide
    // tables are printed in the field: every block fits the width, and every
    // block after the first repeats the first column so that its rows can be told apart.
    std::vector<std::vector<std::size_t>> blocks;
    std::vector<std::size_t> shared;  // one value for every instance
};

std::size_t blockWidth(const Layout& layout, const std::vector<std::size_t>& block) {
    // Each column brings a gap with it and the last gap is taken off again: widths 20 and 8 give 2
    // + 22 + 10 - 2 = 32.
    std::size_t sum = kIndent;
    for (std::size_t c : block) sum += layout.widths[c] + kGap;
    return sum - kGap;
}

// The class's leading columns any row has, then every other property whose
// value differs between the rows; the rest are shared. Returns how many lead.
std::size_t chooseColumns(Layout& layout, const std::string& className, const Rows& rows) {
    const std::span<const std::string_view> leads = leadingColumnsOf(className);
    const auto isLeading = [&leads](const std::string& name) {
        return std::find(leads.begin(), leads.end(), name) != leads.end();
    };
    for (const std::string_view lead : leads) {
        const std::size_t name = rows.nameIndex(lead);
        if (name == kNoName) continue;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (!rows.has(r, name)) continue;
            layout.columns.push_back(name);
            break;
        }
    }
    // Counted before other columns are added: the leading ones hold the first positions, which
    // layOut relies on to fill its first block.
    const std::size_t leading = layout.columns.size();
    for (std::size_t name = 0; name < rows.nameCount(); ++name) {
        if (isLeading(rows.name(name))) continue;
        // A row without the property reads as "-", so a property that only some rows set usually
        // becomes a column. With a single row there is nothing to differ from, and all but the
        // leading properties are shared.
        const std::string_view first = rows.cell(0, name);
        bool same = true;
        for (std::size_t r = 1; r < rows.size() && same; ++r) same = rows.cell(r, name) == first;
        (same ? layout.shared : layout.columns).push_back(name);
    }
    return leading;
}

Layout layOut(const std::string& className, const Rows& rows, const TableStyle& style) {
    Layout layout;
    const std::size_t leading = chooseColumns(layout, className, rows);
    // With every property shared there are no blocks, and the section is just its heading and the
    // shared list. The code below needs at least one column.
    if (layout.columns.empty()) return layout;

    // The first column tells the rows apart ("Node 1 : Veltro Marrow Adapter
    // II Main VPD"): it may take the line, but for one narrow column beside it.
    const std::size_t besideFirst = layout.columns.size() > 1 ? kGap + kMinColumnWidth : 0;
    // At a width of 80 with other columns present, this leaves 80 - (2 + 2 + 8) = 68, or
    // maxCellWidth if that is larger. The inner min keeps the unsigned subtraction from wrapping
    // on a very narrow terminal.
    const std::size_t firstColumnRoom =
        std::max(style.maxCellWidth, style.width - std::min(style.width, kIndent + besideFirst));
    for (const std::size_t column : layout.columns) {
        std::size_t w = characterCount(rows.name(column));
        for (std::size_t r = 0; r < rows.size(); ++r) w = std::max(w, characterCount(rows.cell(r, column)));
        // No widths yet means this is the first column, the one allowed the larger limit.
        layout.widths.push_back(std::min(w, layout.widths.empty() ? firstColumnRoom : style.maxCellWidth));
    }
    std::vector<std::size_t> block;
    // When no column leads, the first of the others takes that place and is the one repeated in
    // later blocks.
    for (std::size_t c = 0; c < std::max<std::size_t>(leading, 1); ++c) block.push_back(c);
    // The leading columns share the first block, narrowed if need be: the
    // others first, so that the first column is cut only when they cannot give way.
    const auto widestOf = [&](auto from) {
        return std::max_element(from, block.end(),
                                [&](std::size_t a, std::size_t b) { return layout.widths[a] < layout.widths[b]; });
    };
    // Takes one character at a time from the widest column. At width 40, columns of 20, 15 and 12
    // need 53: the last two shrink to 8 each, which saves 11, and the first gives the other 2 and
    // ends at 18.
    while (blockWidth(layout, block) > style.width) {
        auto widest = widestOf(block.begin() + 1);
        if (widest == block.end() || layout.widths[*widest] <= kMinColumnWidth) widest = block.begin();
        // Nothing is narrowed below the minimum, so on a very narrow terminal the block stays too
        // wide and the lines run over.
        if (layout.widths[*widest] <= kMinColumnWidth) break;
        --layout.widths[*widest];
    }
    for (std::size_t c = block.back() + 1; c < layout.columns.size(); ++c) {
        // A block that holds only the repeated first column takes the next column whatever its
        // width; closing it would print a block with nothing new.
        if (blockWidth(layout, block) + kGap + layout.widths[c] > style.width && block.size() > 1) {
            layout.blocks.push_back(std::move(block));
            block = {0};
        }
        // Beside a first column of 68 at width 80, 72 are used, so a column 30 wide is cut to the
        // remaining 8.
        const std::size_t used = blockWidth(layout, block) + kGap;
        if (used + layout.widths[c] > style.width)
            layout.widths[c] = std::max(kMinColumnWidth, style.width - std::min(style.width, used));
        block.push_back(c);
    }
    layout.blocks.push_back(std::move(block));
    return layout;
}

// The properties every row shares, one a line under the blocks.
void writeShared(std::ostream& out, const Rows& rows, const Layout& layout, const TableStyle& style) {
    std::size_t nameWidth = 0;
    for (const std::size_t name : layout.shared) nameWidth = std::max(nameWidth, characterCount(rows.name(name)));
    // Several rows put the list under a heading of its own, one step further in; for a single row
    // the list is the record itself.
    const std::size_t indent = kIndent * (rows.size() > 1 ? 2 : 1);
    // With width 80, indent 4 and a longest name of 20, values get 80 - 26 = 54 characters. Long
    // names can push a line past the width, because values keep at least 16.
    const std::size_t valueWidth =
        std::max(kMinValueWidth, style.width - std::min(style.width, indent + nameWidth + kGap));
    if (rows.size() > 1) out << "\n" << std::string(kIndent, ' ') << "In every instance:\n";
    std::string line;
    for (const std::size_t name : layout.shared) {
        // Row 0 stands for all, since chooseColumns found the same text in each.
        const std::string_view cell = rows.cell(0, name);
        line.assign(indent, ' ').append(rows.name(name));
        line.append(nameWidth + kGap - std::min(nameWidth + kGap, characterCount(rows.name(name))), ' ');
        appendShortened(line, cell, characterCount(cell), valueWidth);
        line += '\n';
        out << line;
    }
}

void writeSection(std::ostream& out, const Rows& rows, const std::string& className, const TableStyle& style) {
    const Layout layout = layOut(className, rows, style);
    // Empty when the output is not to be highlighted, so the writes below need no test of their
    // own.
    const char* bold = style.terminal ? "\033[1m" : "";
    const char* plain = style.terminal ? "\033[0m" : "";
    out << bold << className << plain << " (" << counted(rows.size(), "instance", "instances") << ")\n";

    std::string line;
    for (std::size_t b = 0; b < layout.blocks.size(); ++b) {
        const std::vector<std::size_t>& block = layout.blocks[b];
        // Used for both the heading and the rows: `textAt` turns a name index into the name itself
        // or into a row's cell.
        const auto writeRow = [&](auto textAt, bool heading) {
            line.assign(kIndent, ' ');
            for (std::size_t i = 0; i < block.size(); ++i) {
                const std::size_t width = layout.widths[block[i]];
                const std::string_view text = textAt(layout.columns[block[i]]);
                const std::size_t characters = characterCount(text);
                appendShortened(line, text, characters, width);
                // Pads by characters shown, not bytes: a text of 4 in a column of 10 is followed
                // by 8 spaces. The last column gets no padding.
                if (i + 1 < block.size()) line.append(width + kGap - std::min(characters, width), ' ');
            }
            // An empty last cell would leave the padding before it at the end of the line. For a
            // line of spaces alone, npos + 1 is 0 and the whole line goes.
            line.erase(line.find_last_not_of(' ') + 1);
            out << (heading ? bold : "") << line << (heading ? plain : "") << '\n';
        };
        if (b > 0) out << '\n';
        writeRow([&](std::size_t name) -> std::string_view { return rows.name(name); }, true);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            writeRow([&](std::size_t name) { return rows.cell(r, name); }, false);
        }
    }
    if (!layout.shared.empty()) writeShared(out, rows, layout, style);
    out << '\n';
}

}  // namespace

TableRun::TableRun(std::vector<std::string> classes) : classes_(std::move(classes)) {}

TableRun::Section& TableRun::sectionFor(const std::string& className) {
    // Instances of one class tend to follow each other, so the section used last is tried before
    // the search. The size test covers the first call, when there is no section.
    if (lastSection_ < sections_.size() && sections_[lastSection_].className == className)
        return sections_[lastSection_];
    const auto found = std::find_if(sections_.begin(), sections_.end(),
                                    [&](const Section& section) { return section.className == className; });
    // Also right for a new class: the end position is the index the section gets when it is pushed
    // next.
    lastSection_ = static_cast<std::size_t>(found - sections_.begin());
    if (found == sections_.end()) sections_.push_back(Section{className, {}, {}, {}});
    return sections_[lastSection_];
}

std::uint32_t TableRun::Section::nameOf(const std::string& name, std::size_t hint) {
    // The hint is only a guess at the position; a wrong one costs a search, not a wrong result.
    if (hint < names.size() && names[hint] == name) return static_cast<std::uint32_t>(hint);
    const auto index = static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    if (index == names.size()) names.push_back(name);
    return static_cast<std::uint32_t>(index);
}

// Copies the text and returns where it lies. No terminating zero is added, so the caller keeps the
// size.
const char* TableRun::keep(std::string_view text) {
    // Blocks of 64 KiB, or one of its own for a text larger than a quarter
    // of that; a block's texts never move.
    constexpr std::size_t kBlock = 64 * 1024;
    // The limit is 16384 bytes. Larger texts leave the current block as it is, so at most 16383
    // bytes are left unused when a new block is begun.
    if (text.size() > kBlock / 4) {
        char* own = large_.emplace_back(std::make_unique_for_overwrite<char[]>(text.size())).get();
        std::memcpy(own, text.data(), text.size());
        return own;
    }
    if (blockRoom_ < text.size()) {
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlock));
        blockRoom_ = kBlock;
    }
    // The room left gives the offset: a fresh block starts at 0, and after a text of 100 bytes the
    // next goes to 100.
    char* at = blocks_.back().get() + (kBlock - blockRoom_);
    std::memcpy(at, text.data(), text.size());
    blockRoom_ -= text.size();
    return at;
}

void TableRun::add(const DeliveredInstance& instance) {
    Section& section = sectionFor(instance.className);
    std::size_t hint = 0;  // a class's instances mostly set their properties in one order
    for (const auto& [name, value] : instance.properties) {
        const std::uint32_t index = section.nameOf(name, hint);
        // Expects the next name in the list. With names A, B, C and an instance that sets only A
        // and C, A is found at once, while C misses at position 1 and is searched for.
        hint = index + std::size_t{1};
        const std::string text = cellText(value);
        if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("a table cell of 4 GiB");
        // This reference stays valid through the call to keep, which adds to the text blocks and
        // not to the cells.
        Cell& cell = section.cells.emplace_back();
        cell.size = static_cast<std::uint32_t>(text.size());
        cell.name = index;
        // Short texts live in the cell itself and need no room in a block; for longer ones the
        // cell holds just a pointer.
        if (text.size() <= Cell::kInline) {
            std::memcpy(cell.text.inlined, text.data(), text.size());
        } else {
            cell.text.kept = keep(text);
        }
    }
    // Closes the row after its last cell. An instance without properties still gets a row, with no
    // cells of its own.
    section.rowEnds.push_back(section.cells.size());
}

void TableRun::write(std::ostream& out, const TableStyle& style) const {
    for (const Section& section : sections_) writeSection(out, Rows(section), section.className, style);

    const auto delivered = [this](const std::string& className) {
        return std::any_of(sections_.begin(), sections_.end(),
                           [&](const Section& section) { return section.className == className; });
    };
    std::vector<std::string> empty;
    for (const std::string& asked : classes_) {
        // Keeps the order asked and names a class once: for A, B, A with only B delivered, the
        // list is A.
        if (!delivered(asked) && std::find(empty.begin(), empty.end(), asked) == empty.end()) empty.push_back(asked);
    }
    if (!empty.empty()) {
        out << "No instances of:\n";
        for (const std::string& name : empty) out << std::string(kIndent, ' ') << escapedText(name) << '\n';
        out << '\n';
    } else if (sections_.empty()) {
        // Reached only when no class was asked for by name and nothing was delivered.
        out << "No instances of any class.\n\n";
    }
}

TableStyle tableStyleFor(int fd) {
    TableStyle style;
    style.terminal = highlightingWanted(fd);
    const auto terminalWidth = terminalColumns(fd);
    if (terminalWidth) {
        style.width = *terminalWidth;
    } else if (const char* columns = std::getenv("COLUMNS")) {
        // COLUMNS is used only when the descriptor gives no width. Text that is not a number reads
        // as 0 and fails the range test, which leaves the default width in place.
        const long n = std::strtol(columns, nullptr, 10);
        if (n >= 20 && n <= 1000) style.width = static_cast<std::size_t>(n);
    }
    return style;
}

void writeTableRunHeading(std::ostream& out, std::size_t index, std::size_t count) {
    // The index counts from 0, so the first of three runs reads Query 1 of 3; a single run gets no
    // heading.
    if (count > 1) out << "Query " << (index + 1) << " of " << count << "\n\n";
}

// For a run held complete in memory, with the same heading and table as one delivered piece by
// piece.
void writeTableRun(std::ostream& out, const QueryAnswer& run, std::size_t index, std::size_t count,
                   const TableStyle& style) {
    writeTableRunHeading(out, index, count);
    TableRun table(run.classes);
    for (const DeliveredInstance& instance : run.instances) table.add(instance);
    table.write(out, style);
}

void writeTable(std::ostream& out, const std::vector<QueryAnswer>& runs, const TableStyle& style) {
    for (std::size_t r = 0; r < runs.size(); ++r) writeTableRun(out, runs[r], r, runs.size(), style);
}

}  // namespace torvin::cli
