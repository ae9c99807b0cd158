#include "output/TableOutput.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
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
const char* const kNotSet = "-";

using Properties = std::vector<std::pair<std::string, TCIMValue>>;

// Datetimes as a date, with the time of day when it is not midnight.
std::string cellText(const TCIMValue& value) {
    if (value.GetType() == ECIMType::String) return tableCellText(value.GetString());
    if (value.GetType() != ECIMType::DateTime) return tableCellText(value.ToString());
    const std::string cim = value.ToString();
    if (cim.size() < 14) return tableCellText(cim);
    std::string text;
    text.append(cim, 0, 4).append("-").append(cim, 4, 2).append("-").append(cim, 6, 2);
    if (cim.compare(8, 6, "000000") != 0) {
        text.append(" ").append(cim, 8, 2).append(":").append(cim, 10, 2).append(":").append(cim, 12, 2);
    }
    return text;
}

// A value as the table shows it and its width, worked out once per instance
// and property: the layout compares, measures and prints it several times.
struct Cell {
    std::string text;
    std::size_t characters;
};

Cell cellFor(std::string text) {
    const std::size_t characters = characterCount(text);
    return {std::move(text), characters};
}

// The cells of one instance, in the order of its properties.
struct Row {
    const Properties* properties;
    std::vector<Cell> cells;
};

const Cell kNotSetCell = cellFor(kNotSet);

Row rowOf(const Properties& properties) {
    Row row{&properties, {}};
    row.cells.reserve(properties.size());
    for (const auto& property : properties) row.cells.push_back(cellFor(cellText(property.second)));
    return row;
}

bool has(const Row& row, const std::string& name) {
    return std::any_of(row.properties->begin(), row.properties->end(), [&](const auto& p) { return p.first == name; });
}

const Cell& cellOf(const Row& row, const std::string& name) {
    for (std::size_t i = 0; i < row.properties->size(); ++i) {
        if ((*row.properties)[i].first == name) return row.cells[i];
    }
    return kNotSetCell;
}

// The text cut to `width` characters with "..." where it is longer; it then
// takes min(characters, width) characters.
void appendShortened(std::string& line, const std::string& text, std::size_t characters, std::size_t width) {
    if (characters <= width) {
        line += text;
    } else if (width <= 3) {
        line.append(text, 0, firstCharactersSize(text, width));
    } else {
        line.append(text, 0, firstCharactersSize(text, width - 3)).append("...");
    }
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

std::size_t blockWidth(const Layout& layout, const std::vector<std::size_t>& block) {
    std::size_t sum = kIndent;
    for (std::size_t c : block) sum += layout.widths[c] + kGap;
    return sum - kGap;
}

Layout layOut(const std::string& className, const std::vector<Row>& rows, const TableStyle& style) {
    Layout layout;
    const std::span<const std::string_view> leads = leadingColumnsOf(className);
    for (const std::string_view lead : leads) {
        const std::string name(lead);
        if (std::any_of(rows.begin(), rows.end(), [&name](const Row& row) { return has(row, name); })) {
            layout.columns.push_back(name);
        }
    }
    const auto isLeading = [&leads](const std::string& name) {
        return std::find(leads.begin(), leads.end(), name) != leads.end();
    };
    const std::size_t leading = layout.columns.size();
    std::vector<std::string> names;
    names.reserve(rows.front().properties->size());
    for (const Row& row : rows) {
        for (const auto& p : *row.properties) {
            if (!isLeading(p.first) && std::find(names.begin(), names.end(), p.first) == names.end()) {
                names.push_back(p.first);
            }
        }
    }
    for (const std::string& name : names) {
        const std::string& first = cellOf(rows.front(), name).text;
        const bool same =
            std::all_of(rows.begin(), rows.end(), [&](const Row& row) { return cellOf(row, name).text == first; });
        (same ? layout.shared : layout.columns).push_back(name);
    }
    if (layout.columns.empty()) return layout;

    // The first column tells the rows apart ("Node 1 : Veltro Marrow Adapter
    // II Main VPD"): it may take the line, but for one narrow column beside it.
    const std::size_t besideFirst = layout.columns.size() > 1 ? kGap + kMinColumnWidth : 0;
    const std::size_t firstColumnRoom =
        std::max(style.maxCellWidth, style.width - std::min(style.width, kIndent + besideFirst));
    for (const std::string& column : layout.columns) {
        std::size_t w = characterCount(column);
        for (const Row& row : rows) w = std::max(w, cellOf(row, column).characters);
        layout.widths.push_back(std::min(w, layout.widths.empty() ? firstColumnRoom : style.maxCellWidth));
    }
    std::vector<std::size_t> block;
    for (std::size_t c = 0; c < std::max<std::size_t>(leading, 1); ++c) block.push_back(c);
    // The leading columns share the first block, narrowed if need be: the
    // others first, so that the first column is cut only when they cannot give way.
    const auto widestOf = [&](auto from) {
        return std::max_element(from, block.end(),
                                [&](std::size_t a, std::size_t b) { return layout.widths[a] < layout.widths[b]; });
    };
    while (blockWidth(layout, block) > style.width) {
        auto widest = widestOf(block.begin() + 1);
        if (widest == block.end() || layout.widths[*widest] <= kMinColumnWidth) widest = block.begin();
        if (layout.widths[*widest] <= kMinColumnWidth) break;
        --layout.widths[*widest];
    }
    for (std::size_t c = block.back() + 1; c < layout.columns.size(); ++c) {
        if (blockWidth(layout, block) + kGap + layout.widths[c] > style.width && block.size() > 1) {
            layout.blocks.push_back(std::move(block));
            block = {0};
        }
        const std::size_t used = blockWidth(layout, block) + kGap;
        if (used + layout.widths[c] > style.width)
            layout.widths[c] = std::max(kMinColumnWidth, style.width - std::min(style.width, used));
        block.push_back(c);
    }
    layout.blocks.push_back(std::move(block));
    return layout;
}

void writeSection(std::ostream& out, const std::string& className, const std::vector<const Properties*>& instances,
                  const TableStyle& style) {
    std::vector<Row> rows;
    rows.reserve(instances.size());
    for (const Properties* properties : instances) rows.push_back(rowOf(*properties));
    const Layout layout = layOut(className, rows, style);
    const char* bold = style.terminal ? "\033[1m" : "";
    const char* plain = style.terminal ? "\033[0m" : "";
    out << bold << className << plain << " (" << counted(rows.size(), "instance", "instances") << ")\n";

    std::vector<Cell> headings;
    headings.reserve(layout.columns.size());
    for (const std::string& column : layout.columns) headings.push_back(cellFor(column));
    std::string line;
    for (std::size_t b = 0; b < layout.blocks.size(); ++b) {
        const std::vector<std::size_t>& block = layout.blocks[b];
        const auto writeRow = [&](auto cellAt, bool heading) {
            line.assign(kIndent, ' ');
            for (std::size_t i = 0; i < block.size(); ++i) {
                const std::size_t width = layout.widths[block[i]];
                const Cell& cell = cellAt(block[i]);
                appendShortened(line, cell.text, cell.characters, width);
                if (i + 1 < block.size()) line.append(width + kGap - std::min(cell.characters, width), ' ');
            }
            line.erase(line.find_last_not_of(' ') + 1);
            out << (heading ? bold : "") << line << (heading ? plain : "") << '\n';
        };
        if (b > 0) out << '\n';
        writeRow([&](std::size_t c) -> const Cell& { return headings[c]; }, true);
        for (const Row& row : rows) {
            writeRow([&](std::size_t c) -> const Cell& { return cellOf(row, layout.columns[c]); }, false);
        }
    }

    if (!layout.shared.empty()) {
        std::size_t nameWidth = 0;
        for (const std::string& name : layout.shared) nameWidth = std::max(nameWidth, characterCount(name));
        const std::size_t indent = kIndent * (rows.size() > 1 ? 2 : 1);
        const std::size_t valueWidth =
            std::max(kMinValueWidth, style.width - std::min(style.width, indent + nameWidth + kGap));
        if (rows.size() > 1) out << "\n" << std::string(kIndent, ' ') << "In every instance:\n";
        for (const std::string& name : layout.shared) {
            const Cell& cell = cellOf(rows.front(), name);
            line.assign(indent, ' ').append(name);
            line.append(nameWidth + kGap - std::min(nameWidth + kGap, characterCount(name)), ' ');
            appendShortened(line, cell.text, cell.characters, valueWidth);
            line += '\n';
            out << line;
        }
    }
    out << '\n';
}

void writeRun(std::ostream& out, const QueryAnswer& run, const TableStyle& style) {
    // The classes in the order they were first delivered, each with its instances.
    std::vector<std::pair<const std::string*, std::vector<const Properties*>>> sections;
    const auto sectionOf = [&sections](const std::string& className) {
        return std::find_if(sections.begin(), sections.end(), [&](const auto& s) { return *s.first == className; });
    };
    for (const DeliveredInstance& instance : run.instances) {
        auto section = sectionOf(instance.className);
        if (section == sections.end()) section = sections.insert(section, {&instance.className, {}});
        section->second.push_back(&instance.properties);
    }
    for (const auto& [className, instances] : sections) writeSection(out, *className, instances, style);

    std::vector<std::string> empty;
    for (const std::string& asked : run.classes) {
        if (sectionOf(asked) == sections.end() && std::find(empty.begin(), empty.end(), asked) == empty.end())
            empty.push_back(asked);
    }
    if (!empty.empty()) {
        out << "No instances of:\n";
        for (const std::string& name : empty) out << std::string(kIndent, ' ') << escapedText(name) << '\n';
        out << '\n';
    } else if (run.instances.empty()) {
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
        if (n >= 20 && n <= 1000) style.width = static_cast<std::size_t>(n);
    }
    return style;
}

void writeTableRun(std::ostream& out, const QueryAnswer& run, std::size_t index, std::size_t count,
                   const TableStyle& style) {
    if (count > 1) out << "Query " << (index + 1) << " of " << count << "\n\n";
    writeRun(out, run, style);
}

void writeTable(std::ostream& out, const std::vector<QueryAnswer>& runs, const TableStyle& style) {
    for (std::size_t r = 0; r < runs.size(); ++r) writeTableRun(out, runs[r], r, runs.size(), style);
}

}  // namespace torvin::cli
