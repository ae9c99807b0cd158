/*
 * Compares two servers and writes what was changed, added or removed as a table or as JSON. Each
 * input is read and parsed; a profile is first run as a query, so that both sides become instances
 * plus the troubles of their run. firmwareDelta pairs the instances, while the troubles decide
 * which rows are marked as unsure, or with --strict end the command before any comparison. The
 * writers only read the delta, which refers to instances by pointer, so both inputs must stay in
 * place until the output is written. The exit code tells equal, different and refused inputs
 * apart.
 */
#include <algorithm>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "commands/Commands.h"
#include "diff/FirmwareDelta.h"
#include "diff/ProfileQuery.h"
#include "diff/TorvinDocument.h"
#include "text/EscapedText.h"
#include "text/Utf8Text.h"

namespace torvin::cli {

using nlohmann::ordered_json;

namespace {

// Thrown for a file that cannot be read, is too large or is of neither kind. Being a
// std::runtime_error, it is caught in runDiff, which prints the message and returns kExitUsage.
class DiffInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string readInput(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DiffInputError(file + ": cannot be read");
    std::string text;
    std::string chunk(65536, '\0');
    // The last read usually comes up short and sets the fail bit, so gcount() has to keep the loop
    // going for its bytes. A file of 100000 bytes gives 65536, then 34464, then 0, which ends the
    // loop.
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        // Tested after each chunk, so a huge file is given up at most one chunk past the limit
        // instead of being read whole. The shift by 20 turns bytes into MiB.
        if (text.size() > kMaxDocumentBytes)
            throw DiffInputError(file + ": larger than " + std::to_string(kMaxDocumentBytes >> 20) + " MiB");
    }
    // Reaching the end of the file sets only the eof and fail bits; the bad bit means a read
    // error, and without this test a truncated text would go on to the parser.
    if (in.bad()) throw DiffInputError(file + ": cannot be read");
    return text;
}

// One side of the delta: its instances, and what went wrong in the run that
// delivered them.
struct DiffInput {
    std::vector<DocumentInstance> instances;
    std::vector<DocumentTrouble> troubles;
};

// Both kinds of input end here, so the rest of the command need not know whether a side was a
// document or a profile.
DiffInput inputOf(const nlohmann::json& document, const std::string& name) {
    return DiffInput{readTorvinDocument(document, name), readDocumentTroubles(document, name)};
}

// A torvin document as it is, or a profile, which is run first.
DiffInput readDiffInput(const std::string& file) {
    // The document test comes first; what fails it must at least be an object with \"format\" to
    // be run as a profile.
    const nlohmann::json json = parseJsonText(readInput(file), file);
    if (looksLikeTorvinDocument(json)) return inputOf(json, file);
    if (!json.is_object() || !json.contains("format"))
        throw DiffInputError(file + ": neither a torvin document (`torvin query --format json`) nor a profile");
    // queryProfile gets the path, not the JSON parsed above. The longer name lets messages about
    // its output be told from messages about the file itself.
    const std::string name = file + " (its query)";
    return inputOf(parseJsonText(queryProfile(file), name), name);
}

// Which rows an input's troubles make unsure: those of a class a trouble
// names as its source (a value the plug-in could not read), or every row
// when a trouble names something else (a BMC, a table, the query itself),
// whose loss may have removed or changed any instance.
class Incompleteness {
public:
    // The other input is searched too, because a failed read may have left this one without a
    // single instance of the class. If A's trouble names a class that only B has instances of,
    // just that class becomes unsure; a source that is a class in neither input makes every row
    // unsure.
    Incompleteness(const DiffInput& input, const DiffInput& other) {
        for (const DocumentTrouble& trouble : input.troubles) {
            if (isClassOf(input, trouble.source) || isClassOf(other, trouble.source)) {
                classes_.push_back(trouble.source);
            } else {
                whole_ = true;
            }
        }
    }
    // Without troubles this is false for every class. A class named by several troubles is stored
    // several times, which does not change the answer.
    bool affects(const std::string& className) const {
        return whole_ || std::find(classes_.begin(), classes_.end(), className) != classes_.end();
    }

private:
    static bool isClassOf(const DiffInput& input, const std::string& name) {
        return std::any_of(input.instances.begin(), input.instances.end(),
                           [&](const DocumentInstance& instance) { return instance.className == name; });
    }
    std::vector<std::string> classes_;
    bool whole_ = false;
};

// The inputs ("A", "B") whose troubles make a row of this class unsure.
struct Unsure {
    Incompleteness a;
    Incompleteness b;
    // An empty result means the row is sure. The order is fixed, A before B, and the table prints
    // these letters as they are.
    std::vector<std::string> of(const std::string& className) const {
        std::vector<std::string> out;
        if (a.affects(className)) out.emplace_back("A");
        if (b.affects(className)) out.emplace_back("B");
        return out;
    }
};

// The properties a reader of a delta looks for first.
const char* const kVersion = "Version";
const char* const kSerialNumber = "SerialNumber";
const char* const kPartNumber = "PartNumber";

// An absent property and one whose value is null both give null here. nlohmann::json and
// ordered_json are different types, so the value crosses over as text.
ordered_json valueOf(const DocumentInstance& instance, const char* property) {
    const nlohmann::json* value = instance.find(property);
    return value == nullptr ? ordered_json(nullptr) : ordered_json::parse(value->dump());
}

// The \"class\" key is read back by withUnsure, so renaming it here breaks the marking of rows.
ordered_json identityJson(const DocumentInstance& instance) {
    const InstanceIdentity id = identityOf(instance);
    return {{"class", id.className}, {"node", id.node}, {"name", id.name}};
}

// Version, serial and part number as {"old", "new"} in every row: null on
// the side that lacks the instance or the property.
ordered_json onOneSideJson(const DocumentInstance* before, const DocumentInstance* after) {
    // At least one of the two pointers must be non-null. An added instance has no before and takes
    // its identity from after; a changed one has both and uses before.
    const DocumentInstance& instance = before != nullptr ? *before : *after;
    ordered_json out = identityJson(instance);
    for (const auto& [key, property] : {std::pair{"version", kVersion}, std::pair{"serial_number", kSerialNumber},
                                        std::pair{"part_number", kPartNumber}}) {
        // nlohmann turns a list of pairs that each start with a string into an object, so this
        // yields {\"old\": ..., \"new\": ...}.
        out[key] = {{"old", before == nullptr ? ordered_json(nullptr) : valueOf(*before, property)},
                    {"new", after == nullptr ? ordered_json(nullptr) : valueOf(*after, property)}};
    }
    return out;
}

ordered_json changedJson(const ChangedInstance& change) {
    ordered_json out = onOneSideJson(change.before, change.after);
    ordered_json properties = ordered_json::array();
    // Nothing is filtered here, unlike in the table: a changed Version appears both in \"version\"
    // and in this list.
    for (const std::string& name : change.properties) {
        properties.push_back({{"name", name},
                              {"old", valueOf(*change.before, name.c_str())},
                              {"new", valueOf(*change.after, name.c_str())}});
    }
    out["properties"] = std::move(properties);
    return out;
}

ordered_json troublesJson(const DiffInput& input) {
    // Starts as an explicit array so that an input without troubles gives [] and not null.
    ordered_json out = ordered_json::array();
    for (const DocumentTrouble& trouble : input.troubles)
        out.push_back({{"source", trouble.source}, {"reason", trouble.reason}});
    return out;
}

// Every row gets \"incomplete\", [] when it is sure. The letters become lower case to match the
// document's own \"a\" and \"b\" keys.
ordered_json withUnsure(ordered_json row, const Unsure& unsure) {
    ordered_json inputs = ordered_json::array();
    for (const std::string& input : unsure.of(row["class"].get<std::string>()))
        inputs.push_back(input == "A" ? "a" : "b");
    row["incomplete"] = std::move(inputs);
    return row;
}

void writeJsonDelta(std::ostream& out, const DiffOptions& options, const DiffInput& a, const DiffInput& b,
                    const FirmwareDelta& delta, const Unsure& unsure) {
    // ordered_json keeps keys in the order of insertion, so the order of these statements is the
    // order in the output.
    ordered_json doc = {{"a", options.a}, {"b", options.b}, {"equal", delta.equal()}};
    doc["problems"] = {{"a", troublesJson(a)}, {"b", troublesJson(b)}};
    doc["changed"] = ordered_json::array();
    for (const ChangedInstance& change : delta.changed)
        doc["changed"].push_back(withUnsure(changedJson(change), unsure));
    doc["added"] = ordered_json::array();
    for (const DocumentInstance* instance : delta.added)
        doc["added"].push_back(withUnsure(onOneSideJson(nullptr, instance), unsure));
    doc["removed"] = ordered_json::array();
    for (const DocumentInstance* instance : delta.removed)
        doc["removed"].push_back(withUnsure(onOneSideJson(instance, nullptr), unsure));
    doc["unchanged"] = delta.unchanged;
    // File names from the command line may hold bytes that are not UTF-8. The default error
    // handler would throw on them; replace writes U+FFFD instead. The false leaves non-ASCII
    // characters unescaped.
    out << doc.dump(2, ' ', false, ordered_json::error_handler_t::replace) << '\n';
}

std::string cell(const DocumentInstance& instance, const char* property) {
    const nlohmann::json* value = instance.find(property);
    if (value == nullptr) return "-";
    const std::string text = valueText(*value);
    // An empty value is shown as a pair of quotes, to be told from \"-\" for an absent property.
    return text.empty() ? "\"\"" : tableCellText(text);
}

// Compares the cells as displayed: 1.2 and 1.3 give \"1.2 -> 1.3\", a property gone from the
// second side \"1.2 -> -\", and equal texts are shown once.
std::string cell(const ChangedInstance& change, const char* property) {
    const std::string before = cell(*change.before, property);
    const std::string after = cell(*change.after, property);
    return before == after ? before : before + " -> " + after;
}

using Row = std::vector<std::string>;

// Every text of a row comes from the documents: each is escaped as the
// table writer escapes its cells, so that none can forge a row or drive the
// terminal.
Row rowOf(const char* change, const DocumentInstance& instance) {
    const InstanceIdentity id = identityOf(instance);
    // These are the first four columns of the header in writeTableDelta; the callers append the
    // others in the same order.
    return {change, tableCellText(id.className), id.node.empty() ? "-" : tableCellText(id.node),
            tableCellText(id.name)};
}

// An input's troubles, a line each, before the rows they make unsure.
void writeTroubleLines(std::ostream& out, const char* side, const std::string& file, const DiffInput& input) {
    for (const DocumentTrouble& trouble : input.troubles) {
        out << side << " (" << escapedText(file) << ") is incomplete: " << escapedText(trouble.source) << ": "
            << escapedText(trouble.reason) << '\n';
    }
}

void writeTableDelta(std::ostream& out, const FirmwareDelta& delta, const Unsure& unsure, bool markRows) {
    // All rows are collected before any is printed, since a column's width depends on its longest
    // cell. The header is an ordinary first row and takes part in that.
    std::vector<Row> rows{{"Change", "Class", "Node", "Name", kVersion, kSerialNumber, kPartNumber, "Also changed"}};
    if (markRows) rows.front().emplace_back("Incomplete");
    // Must run last on a row: it appends the ninth cell, under \"Incomplete\". It takes the class
    // from row[1], so it depends on the column order of rowOf.
    const auto mark = [&](Row& row) {
        if (!markRows) return;
        std::string inputs;
        for (const std::string& input : unsure.of(row[1])) inputs += (inputs.empty() ? "" : ", ") + input;
        row.push_back(inputs);
    };
    for (const ChangedInstance& change : delta.changed) {
        Row row = rowOf("changed", *change.before);
        for (const char* property : {kVersion, kSerialNumber, kPartNumber}) row.push_back(cell(change, property));
        std::string others;
        for (const std::string& name : change.properties) {
            // These three have columns of their own, so \"Also changed\" names only the remaining
            // properties.
            if (name == kVersion || name == kSerialNumber || name == kPartNumber) continue;
            others += (others.empty() ? "" : ", ") + tableCellText(name);
        }
        row.push_back(others);
        mark(row);
        rows.push_back(std::move(row));
    }
    for (const auto& [change, instances] : {std::pair{"added", &delta.added}, std::pair{"removed", &delta.removed}}) {
        for (const DocumentInstance* instance : *instances) {
            Row row = rowOf(change, *instance);
            for (const char* property : {kVersion, kSerialNumber, kPartNumber})
                row.push_back(cell(*instance, property));
            // Added and removed rows have no changed properties, but the empty cell is needed to
            // keep the mark under its own heading.
            row.emplace_back();
            mark(row);
            rows.push_back(std::move(row));
        }
    }
    // Sized by the header, so no row may have more cells than it: the loop below indexes widths by
    // the cells of each row.
    std::vector<std::size_t> widths(rows.front().size(), 0);
    for (const Row& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], characterCount(row[c]));
    }
    for (const Row& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            // Pads to the column width plus two spaces: \"added\" in a column 7 wide gets 7 - 5 +
            // 2 = 4. The width is the column's maximum, so the subtraction cannot wrap below zero.
            // The last cell gets no padding, but empty cells at the end leave spaces behind, which
            // are stripped next.
            if (c + 1 < row.size()) line += std::string(widths[c] - characterCount(row[c]) + 2, ' ');
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out << line << '\n';
    }
    out << delta.changed.size() << " changed, " << delta.added.size() << " added, " << delta.removed.size()
        << " removed, " << delta.unchanged << " unchanged\n";
}

}  // namespace

int runDiff(const DiffOptions& options) {
    DiffInput a;
    DiffInput b;
    try {
        // Both inputs are loaded before anything goes to standard output, so a bad B leaves no
        // partial result for A.
        a = readDiffInput(options.a);
        b = readDiffInput(options.b);
    } catch (const std::runtime_error& e) {
        // The message can quote the file's bytes (JSON's own errors do).
        std::cerr << "torvin diff: " << escapedText(e.what()) << '\n';
        return kExitUsage;
    }
    // Here the troubles go to standard error and standard output stays empty. Without --strict
    // they show in the output but do not affect the exit code.
    if (options.strict && (!a.troubles.empty() || !b.troubles.empty())) {
        std::cerr << "torvin diff: --strict: an input whose run could not read everything is no server to compare:\n";
        writeTroubleLines(std::cerr, "A", options.a, a);
        writeTroubleLines(std::cerr, "B", options.b, b);
        return kExitUsage;
    }
    const FirmwareDelta delta = firmwareDelta(a.instances, b.instances);
    // The arguments are swapped for B, as each side is judged by its own troubles and uses the
    // other only to recognize class names.
    const Unsure unsure{Incompleteness(a, b), Incompleteness(b, a)};
    if (options.format == "json") {
        writeJsonDelta(std::cout, options, a, b, delta, unsure);
    } else {
        writeTroubleLines(std::cout, "A", options.a, a);
        writeTroubleLines(std::cout, "B", options.b, b);
        // Equal inputs print no table, only their trouble lines if there are any; the JSON form is
        // written in either case.
        if (!delta.equal()) writeTableDelta(std::cout, delta, unsure, !a.troubles.empty() || !b.troubles.empty());
    }
    return delta.equal() ? kExitOk : kExitDiffer;
}

}  // namespace torvin::cli
