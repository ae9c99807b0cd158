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

class DiffInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string readInput(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DiffInputError(file + ": cannot be read");
    std::string text;
    std::string chunk(65536, '\0');
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxDocumentBytes)
            throw DiffInputError(file + ": larger than " + std::to_string(kMaxDocumentBytes >> 20) + " MiB");
    }
    if (in.bad()) throw DiffInputError(file + ": cannot be read");
    return text;
}

// A torvin document as it is, or a profile, which is run first.
std::vector<DocumentInstance> instancesOf(const std::string& file) {
    const nlohmann::json json = parseJsonText(readInput(file), file);
    if (looksLikeTorvinDocument(json)) return readTorvinDocument(json, file);
    if (!json.is_object() || !json.contains("format"))
        throw DiffInputError(file + ": neither a torvin document (`torvin query --format json`) nor a profile");
    const std::string name = file + " (its query)";
    return readTorvinDocument(parseJsonText(queryProfile(file), name), name);
}

// The properties a reader of a delta looks for first.
const char* const kVersion = "Version";
const char* const kSerialNumber = "SerialNumber";
const char* const kPartNumber = "PartNumber";

ordered_json valueOf(const DocumentInstance& instance, const char* property) {
    const nlohmann::json* value = instance.find(property);
    return value == nullptr ? ordered_json(nullptr) : ordered_json::parse(value->dump());
}

ordered_json identityJson(const DocumentInstance& instance) {
    const InstanceIdentity id = identityOf(instance);
    return {{"class", id.className}, {"node", id.node}, {"name", id.name}};
}

ordered_json onOneSideJson(const DocumentInstance& instance) {
    ordered_json out = identityJson(instance);
    out["version"] = valueOf(instance, kVersion);
    out["serial_number"] = valueOf(instance, kSerialNumber);
    out["part_number"] = valueOf(instance, kPartNumber);
    return out;
}

ordered_json changedJson(const ChangedInstance& change) {
    ordered_json out = identityJson(*change.before);
    for (const auto& [key, property] : {std::pair{"version", kVersion}, std::pair{"serial_number", kSerialNumber},
                                        std::pair{"part_number", kPartNumber}}) {
        out[key] = {{"old", valueOf(*change.before, property)}, {"new", valueOf(*change.after, property)}};
    }
    ordered_json properties = ordered_json::array();
    for (const std::string& name : change.properties) {
        properties.push_back({{"name", name},
                              {"old", valueOf(*change.before, name.c_str())},
                              {"new", valueOf(*change.after, name.c_str())}});
    }
    out["properties"] = std::move(properties);
    return out;
}

void writeJsonDelta(std::ostream& out, const DiffOptions& options, const FirmwareDelta& delta) {
    ordered_json doc = {{"a", options.a}, {"b", options.b}, {"equal", delta.equal()}};
    doc["changed"] = ordered_json::array();
    for (const ChangedInstance& change : delta.changed) doc["changed"].push_back(changedJson(change));
    doc["added"] = ordered_json::array();
    for (const DocumentInstance* instance : delta.added) doc["added"].push_back(onOneSideJson(*instance));
    doc["removed"] = ordered_json::array();
    for (const DocumentInstance* instance : delta.removed) doc["removed"].push_back(onOneSideJson(*instance));
    doc["unchanged"] = delta.unchanged;
    out << doc.dump(2, ' ', false, ordered_json::error_handler_t::replace) << '\n';
}

std::string cell(const DocumentInstance& instance, const char* property) {
    const nlohmann::json* value = instance.find(property);
    if (value == nullptr) return "-";
    const std::string text = valueText(*value);
    return text.empty() ? "\"\"" : escapedText(text);
}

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
    return {change, escapedText(id.className), id.node.empty() ? "-" : escapedText(id.node), escapedText(id.name)};
}

void writeTableDelta(std::ostream& out, const FirmwareDelta& delta) {
    std::vector<Row> rows{{"Change", "Class", "Node", "Name", kVersion, kSerialNumber, kPartNumber, "Also changed"}};
    for (const ChangedInstance& change : delta.changed) {
        Row row = rowOf("changed", *change.before);
        for (const char* property : {kVersion, kSerialNumber, kPartNumber}) row.push_back(cell(change, property));
        std::string others;
        for (const std::string& name : change.properties) {
            if (name == kVersion || name == kSerialNumber || name == kPartNumber) continue;
            others += (others.empty() ? "" : ", ") + escapedText(name);
        }
        row.push_back(others);
        rows.push_back(std::move(row));
    }
    for (const auto& [change, instances] : {std::pair{"added", &delta.added}, std::pair{"removed", &delta.removed}}) {
        for (const DocumentInstance* instance : *instances) {
            Row row = rowOf(change, *instance);
            for (const char* property : {kVersion, kSerialNumber, kPartNumber})
                row.push_back(cell(*instance, property));
            row.emplace_back();
            rows.push_back(std::move(row));
        }
    }
    std::vector<std::size_t> widths(rows.front().size(), 0);
    for (const Row& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], characterCount(row[c]));
    }
    for (const Row& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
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
    std::vector<DocumentInstance> a;
    std::vector<DocumentInstance> b;
    try {
        a = instancesOf(options.a);
        b = instancesOf(options.b);
    } catch (const std::runtime_error& e) {
        // The message can quote the file's bytes (JSON's own errors do).
        std::cerr << "torvin diff: " << escapedText(e.what()) << '\n';
        return kExitUsage;
    }
    const FirmwareDelta delta = firmwareDelta(a, b);
    if (options.format == "json") {
        writeJsonDelta(std::cout, options, delta);
    } else if (!delta.equal()) {
        writeTableDelta(std::cout, delta);
    }
    return delta.equal() ? kExitOk : kExitDiffer;
}

}  // namespace torvin::cli
