#include "TableOutput.h"

#include <algorithm>
#include <map>

namespace torvin::cli {

using NVeltroTorvin20::ECIMType;
using NVeltroTorvin20::TCIMValue;

namespace {

const char* const kLeadingColumns[] = {"Name", "Version", "BuildNumber", "Manufacturer", "ReleaseDate", "SourceNode"};

// Texts are raw bytes; control characters would break the rows.
std::string printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) out += (c < 0x20 || c == 0x7F) ? '.' : static_cast<char>(c);
    return out;
}

std::string cellText(const TCIMValue& value) {
    if (value.GetType() == ECIMType::DateTime) {
        const auto& dt = value.GetDateTime();
        char text[16];
        std::snprintf(text, sizeof text, "%04u-%02u-%02u", dt.year() % 10000, dt.month() % 100, dt.day() % 100);
        return text;
    }
    return printable(value.ToString());
}

// Width in characters, counting UTF-8 continuation bytes as nothing.
std::size_t displayWidth(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(),
                                                  [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string shorten(const std::string& text, std::size_t width) {
    if (displayWidth(text) <= width || width < 4) return text;
    std::string out;
    std::size_t shown = 0;
    for (char c : text) {
        const bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (starts && shown == width - 3) break;
        out += c;
        if (starts) ++shown;
    }
    return out + "...";
}

void writeSection(std::ostream& out, const std::string& className, const std::vector<const DeliveredInstance*>& rows,
                  const TableStyle& style) {
    std::vector<std::string> columns;
    for (const char* lead : kLeadingColumns) {
        for (const auto* row : rows) {
            const bool has = std::any_of(row->properties.begin(), row->properties.end(),
                                         [lead](const auto& p) { return p.first == lead; });
            if (has) {
                columns.emplace_back(lead);
                break;
            }
        }
    }
    for (const auto* row : rows) {
        for (const auto& p : row->properties) {
            if (std::find(columns.begin(), columns.end(), p.first) == columns.end()) columns.push_back(p.first);
        }
    }

    std::vector<std::vector<std::string>> cells;
    for (const auto* row : rows) {
        std::vector<std::string> line;
        for (const std::string& column : columns) {
            std::string text;
            for (const auto& p : row->properties) {
                if (p.first == column) text = shorten(cellText(p.second), style.maxCellWidth);
            }
            line.push_back(text);
        }
        cells.push_back(std::move(line));
    }
    std::vector<std::size_t> widths;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        std::size_t w = displayWidth(columns[c]);
        for (const auto& line : cells) w = std::max(w, displayWidth(line[c]));
        widths.push_back(w);
    }

    const char* bold = style.terminal ? "\033[1m" : "";
    const char* plain = style.terminal ? "\033[0m" : "";
    out << bold << className << plain << " (" << rows.size() << (rows.size() == 1 ? " instance)\n" : " instances)\n");
    auto writeLine = [&](const std::vector<std::string>& line, bool heading) {
        out << "  " << (heading ? bold : "");
        for (std::size_t c = 0; c < line.size(); ++c) {
            out << line[c];
            if (c + 1 < line.size()) out << std::string(widths[c] - displayWidth(line[c]) + 2, ' ');
        }
        out << (heading ? plain : "") << '\n';
    };
    writeLine(columns, true);
    for (const auto& line : cells) writeLine(line, false);
    out << '\n';
}

}  // namespace

void writeTable(std::ostream& out, const std::vector<QueryRun>& runs, const TableStyle& style) {
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const QueryRun& run = runs[r];
        if (runs.size() > 1) out << "Query " << (r + 1) << " of " << runs.size() << "\n\n";
        std::vector<std::string> order;
        std::map<std::string, std::vector<const DeliveredInstance*>> byClass;
        for (const DeliveredInstance& instance : run.instances) {
            if (byClass.find(instance.className) == byClass.end()) order.push_back(instance.className);
            byClass[instance.className].push_back(&instance);
        }
        for (const std::string& className : order) writeSection(out, className, byClass[className], style);
        if (run.instances.empty()) out << "No instances delivered.\n\n";
    }
}

}  // namespace torvin::cli
