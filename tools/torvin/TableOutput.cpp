/*
 * Prints query runs as text tables fitted to a width. writeRun groups the instances by class in
 * order of first appearance; for each class, layOut chooses the columns, their widths and their
 * split into blocks, and writeSection prints them, followed by the properties that are the same in
 * every row. Rows are pointers into the run, which has to outlive them. tableStyleFor supplies the
 * width from the terminal, else from COLUMNS, else the style's default.
 */
#include "TableOutput.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

#include "EscapedText.h"
#include "TerminalEscapes.h"
#include "TerminalWidth.h"
#include "Utf8Text.h"

namespace torvin::cli {

using NVeltroTorvin20::ECIMType;
using NVeltroTorvin20::TCIMValue;

namespace {

// The order here is the column order. A property named here stays a column even when its value is
// the same in every row.
const char* const kLeadingColumns[] = {"Name", "Version", "BuildNumber", "Manufacturer", "ReleaseDate", "SourceNode"};
constexpr std::size_t kIndent = 2;
constexpr std::size_t kGap = 2;
constexpr std::size_t kMinColumnWidth = 8;
constexpr std::size_t kMinValueWidth = 16;
const char* const kNotSet = "-";

using Properties = std::vector<std::pair<std::string, TCIMValue>>;

// Datetimes as a date, with the time of day when it is not midnight.
std::string cellText(const TCIMValue& value) {
    if (value.GetType() != ECIMType::DateTime) return escapedText(value.ToString());
    const std::string cim = value.ToString();
    // The slices below need the fourteen digits of date and time. 20100329000000.000000+000
    // becomes 2010-03-29, and 20100329143000.000000+000 becomes 2010-03-29 14:30:00; the fraction
    // and the offset are not shown.
    if (cim.size() < 14) return escapedText(cim);
    std::string text;
    text.append(cim, 0, 4).append("-").append(cim, 4, 2).append("-").append(cim, 6, 2);
    if (cim.compare(8, 6, "000000") != 0) {
        text.append(" ").append(cim, 8, 2).append(":").append(cim, 10, 2).append(":").append(cim, 12, 2);
    }
    return text;
}

std::string shorten(const std::string& text, std::size_t width) {
    if (characterCount(text) <= width) return text;
    // Three characters or fewer leave no room for text beside the dots, so the text is simply cut.
    // At width 8, "Manufacturer" becomes "Manuf...".
    if (width <= 3) return firstCharacters(text, width);
    return firstCharacters(text, width - 3) + "...";
}

std::string padded(const std::string& text, std::size_t width) {
    // The min keeps the unsigned subtraction from wrapping when the text is wider than the column.
    return text + std::string(width - std::min(width, characterCount(text)), ' ');
}

const TCIMValue* find(const Properties& properties, const std::string& name) {
    for (const auto& [n, v] : properties) {
        if (n == name) return &v;
    }
    return nullptr;
}

std::string cellOf(const Properties& properties, const std::string& name) {
    const TCIMValue* value = find(properties, name);
    return value == nullptr ? kNotSet : cellText(*value);
}

bool isLeading(const std::string& name) {
    return std::find(std::begin(kLeadingColumns), std::end(kLeadingColumns), name) != std::end(kLeadingColumns);
}

struct Layout {
    std::vector<std::string> columns;
    std::vector<std::size_t> widths;
    // The columns of each block of the table, block after block, as wide
    // tables are printed in the field: every block fits the width, and every
    // block after the first repeats the first column so that its rows can be told apart.
    std::vector<std::vector<std::size_t>> blocks;
    std::vector<std::string> shared;  // one value for every instance
};

// Adds a gap per column and takes the last one back: widths 10 and 8 give 2 + 12 + 10 - 2 = 22.
std::size_t blockWidth(const Layout& layout, const std::vector<std::size_t>& block) {
    std::size_t sum = kIndent;
    for (std::size_t c : block) sum += layout.widths[c] + kGap;
    return sum - kGap;
}

// rows must not be empty, because rows.front() is read; writeRun creates a class entry only
// together with its first instance.
Layout layOut(const std::vector<const Properties*>& rows, const TableStyle& style) {
    Layout layout;
    for (const char* lead : kLeadingColumns) {
        if (std::any_of(rows.begin(), rows.end(), [lead](const Properties* p) { return find(*p, lead) != nullptr; })) {
            layout.columns.emplace_back(lead);
        }
    }
    const std::size_t leading = layout.columns.size();
    std::vector<std::string> names;
    for (const Properties* row : rows) {
        for (const auto& p : *row) {
            if (!isLeading(p.first) && std::find(names.begin(), names.end(), p.first) == names.end()) {
                names.push_back(p.first);
            }
        }
    }
    // Values are compared as the text that would be printed, with "-" for a missing property. In a
    // section of one row every property outside the leading columns is therefore shared, and
    // prints as a list below the table.
    for (const std::string& name : names) {
        const std::string first = cellOf(*rows.front(), name);
        const bool same =
            std::all_of(rows.begin(), rows.end(), [&](const Properties* p) { return cellOf(*p, name) == first; });
        (same ? layout.shared : layout.columns).push_back(name);
    }
    // With no columns there are no blocks, and writeSection prints just the shared list;
    // everything below relies on a column 0.
    if (layout.columns.empty()) return layout;

    // The first column tells the rows apart ("Node 1 : Veltro Marrow Adapter
    // II Main VPD"): it may take the line, but for one narrow column beside it.
    const std::size_t besideFirst = layout.columns.size() > 1 ? kGap + kMinColumnWidth : 0;
    // At width 80 with a second column, the first may take 80 - (2 + 2 + 8) = 68 characters, or
    // maxCellWidth if that is larger. The inner min keeps a narrow width from wrapping below zero.
    const std::size_t firstColumnRoom =
        std::max(style.maxCellWidth, style.width - std::min(style.width, kIndent + besideFirst));
    for (const std::string& column : layout.columns) {
        std::size_t w = characterCount(column);
        for (const Properties* row : rows) w = std::max(w, characterCount(cellOf(*row, column)));
        layout.widths.push_back(std::min(w, layout.widths.empty() ? firstColumnRoom : style.maxCellWidth));
    }
    std::vector<std::size_t> block;
    // Without a leading column the first ordinary column starts the block, so it is never empty.
    for (std::size_t c = 0; c < std::max<std::size_t>(leading, 1); ++c) block.push_back(c);
    // The leading columns share the first block, narrowed if need be: the
    // others first, so that the first column is cut only when they cannot give way.
    const auto widestOf = [&](auto from) {
        return std::max_element(from, block.end(),
                                [&](std::size_t a, std::size_t b) { return layout.widths[a] < layout.widths[b]; });
    };
    // Takes one character per pass from the widest column after the first, which evens those
    // columns out; once they are down to eight, the first gives way. The loop ends when the block
    // fits or no column wider than eight is left.
    while (blockWidth(layout, block) > style.width) {
        auto widest = widestOf(block.begin() + 1);
        if (widest == block.end() || layout.widths[*widest] <= kMinColumnWidth) widest = block.begin();
        if (layout.widths[*widest] <= kMinColumnWidth) break;
        --layout.widths[*widest];
    }
    for (std::size_t c = block.back() + 1; c < layout.columns.size(); ++c) {
        // A column that does not fit closes the block and starts the next with column 0 repeated.
        // The size test keeps a block that holds only column 0 from being closed, since the next
        // would be no roomier.
        if (blockWidth(layout, block) + kGap + layout.widths[c] > style.width && block.size() > 1) {
            layout.blocks.push_back(block);
            block = {0};
        }
        const std::size_t used = blockWidth(layout, block) + kGap;
        // Too wide even beside column 0 alone, so the column gets the space that is left, but at
        // least eight characters; on a very narrow terminal the line can therefore run over.
        if (used + layout.widths[c] > style.width)
            layout.widths[c] = std::max(kMinColumnWidth, style.width - std::min(style.width, used));
        block.push_back(c);
    }
    layout.blocks.push_back(block);
    return layout;
}

void writeSection(std::ostream& out, const std::string& className, const std::vector<const Properties*>& rows,
                  const TableStyle& style) {
    const Layout layout = layOut(rows, style);
    const char* bold = style.terminal ? "\033[1m" : "";
    const char* plain = style.terminal ? "\033[0m" : "";
    out << bold << className << plain << " (" << rows.size() << (rows.size() == 1 ? " instance)\n" : " instances)\n");

    for (std::size_t b = 0; b < layout.blocks.size(); ++b) {
        const std::vector<std::size_t>& block = layout.blocks[b];
        const auto writeRow = [&](const std::vector<std::string>& cells, bool heading) {
            std::string line(kIndent, ' ');
            for (std::size_t i = 0; i < block.size(); ++i) {
                const std::size_t width = layout.widths[block[i]];
                const std::string cell = shorten(cells[i], width);
                line += i + 1 < block.size() ? padded(cell, width + kGap) : cell;
            }
            // On a line of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so the
            // whole line is erased.
            line.erase(line.find_last_not_of(' ') + 1);
            out << (heading ? bold : "") << line << (heading ? plain : "") << '\n';
        };
        if (b > 0) out << '\n';
        std::vector<std::string> heading;
        for (std::size_t c : block) heading.push_back(layout.columns[c]);
        writeRow(heading, true);
        for (const Properties* row : rows) {
            std::vector<std::string> cells;
            for (std::size_t c : block) cells.push_back(cellOf(*row, layout.columns[c]));
            writeRow(cells, false);
        }
    }

    if (!layout.shared.empty()) {
        std::size_t nameWidth = 0;
        for (const std::string& name : layout.shared) nameWidth = std::max(nameWidth, characterCount(name));
        const std::size_t indent = kIndent * (rows.size() > 1 ? 2 : 1);
        // The value gets what indent, names and gap leave, but at least 16: width 80, indent 4 and
        // names of 20 give 80 - 26 = 54.
        const std::size_t valueWidth =
            std::max(kMinValueWidth, style.width - std::min(style.width, indent + nameWidth + kGap));
        if (rows.size() > 1) out << "\n" << std::string(kIndent, ' ') << "In every instance:\n";
        for (const std::string& name : layout.shared) {
            out << std::string(indent, ' ') << padded(name, nameWidth + kGap)
                << shorten(cellOf(*rows.front(), name), valueWidth) << '\n';
        }
    }
    out << '\n';
}

void writeRun(std::ostream& out, const QueryRun& run, const TableStyle& style) {
    std::vector<std::string> order;
    std::map<std::string, std::vector<const Properties*>> byClass;
    for (const DeliveredInstance& instance : run.instances) {
        if (byClass.find(instance.className) == byClass.end()) order.push_back(instance.className);
        byClass[instance.className].push_back(&instance.properties);
    }
    for (const std::string& className : order) writeSection(out, className, byClass[className], style);

    std::vector<std::string> empty;
    for (const std::string& asked : run.classes) {
        // A class asked for twice is listed once.
        if (byClass.count(asked) == 0 && std::find(empty.begin(), empty.end(), asked) == empty.end())
            empty.push_back(asked);
    }
    if (!empty.empty()) {
        out << "No instances of:\n";
        for (const std::string& name : empty) out << std::string(kIndent, ' ') << escapedText(name) << '\n';
        out << '\n';
    } else if (run.instances.empty()) {
        // Reached only when run.classes is empty too, since without instances any class asked for
        // would be in the list above.
        out << "No instances of any class.\n\n";
    }
}

}  // namespace

TableStyle tableStyleFor(int fd) {
    TableStyle style;
    style.terminal = highlightingWanted(fd);
    const auto terminalWidth = terminalColumns(fd);
    if (terminalWidth) {
        style.width = *terminalWidth;
    } else if (const char* columns = std::getenv("COLUMNS")) {
        const long n = std::strtol(columns, nullptr, 10);
        // strtol gives 0 for text with no leading number and saturates on overflow, so the range
        // test rejects both and the default width stays.
        if (n >= 20 && n <= 1000) style.width = static_cast<std::size_t>(n);
    }
    return style;
}

void writeTableRun(std::ostream& out, const QueryRun& run, std::size_t index, std::size_t count,
                   const TableStyle& style) {
    if (count > 1) out << "Query " << (index + 1) << " of " << count << "\n\n";
    writeRun(out, run, style);
}

void writeTable(std::ostream& out, const std::vector<QueryRun>& runs, const TableStyle& style) {
    for (std::size_t r = 0; r < runs.size(); ++r) writeTableRun(out, runs[r], r, runs.size(), style);
}

}  // namespace torvin::cli
