#include "output/JsonOutput.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <variant>

#include "text/EscapedText.h"
#include "text/Utf8Text.h"

namespace torvin::cli {

using NVeltroTorvin20::ECIMType;
using NVeltroTorvin20::TCIMValue;

namespace {

// The bytes a text keeps as they are: printable ASCII but the quote and the
// backslash. Instances are the bulk of a large document and most of their
// texts are nothing else, so the scan looks each byte up once.
constexpr std::array<bool, 256> kKeptAsItIs = [] {
    std::array<bool, 256> kept{};
    for (int c = 0x20; c < 0x80; ++c) kept[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return kept;
}();

// A text as the dump writes it: each broken part of UTF-8 replaced as the
// dump replaces it (as validUtf8 does); the quote, the backslash and the
// control characters below 0x20 escaped (\b \t \n \f \r, the rest as \u00xx);
// everything else as it is, in runs.
void appendText(std::string& out, std::string_view text) {
    out += '"';
    std::size_t kept = 0;  // text[kept, i) goes out as it is and is not yet in out
    for (std::size_t i = 0;;) {
        while (i < text.size() && kKeptAsItIs[static_cast<unsigned char>(text[i])]) ++i;
        if (i == text.size()) break;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const Utf8Sequence sequence = utf8SequenceAt(text, i);
            if (sequence.complete) {
                i += sequence.length;
                continue;
            }
            out.append(text, kept, i - kept).append(kReplacementCharacter);
            i += std::max<std::size_t>(sequence.length, 1);
            kept = i;
            continue;
        }
        out.append(text, kept, i - kept);
        if (!appendShortEscape(out, static_cast<char>(c))) {
            out += "\\u00";
            appendHex(out, c, 2, HexCase::Lower);
        }
        kept = ++i;
    }
    out.append(text, kept, text.size() - kept);
    out += '"';
}

void appendNumber(std::string& out, unsigned long long number) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// A value on a line indented by `indent`; an array's elements go one a line
// below it, as the dump with an indent of two lays them out.
void appendValue(std::string& out, const TCIMValue& value, const std::string& indent) {
    switch (value.GetType()) {
        case ECIMType::UInt16Array: {
            const std::vector<std::uint16_t>& elements = value.GetUInt16Array();
            if (elements.empty()) {
                out += "[]";
                break;
            }
            const char* lead = "[\n";
            for (const std::uint16_t element : elements) {
                out.append(lead).append(indent).append("  ");
                lead = ",\n";
                appendNumber(out, element);
            }
            out.append("\n").append(indent).append("]");
            break;
        }
        case ECIMType::UInt8:
        case ECIMType::UInt16:
        case ECIMType::UInt32:
        case ECIMType::UInt64: {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, value.GetUnsigned()).ptr;
            out.append(digits, end);
            break;
        }
        case ECIMType::Boolean: out += value.GetBoolean() ? "true" : "false"; break;
        case ECIMType::Null: out += "null"; break;
        case ECIMType::String: appendText(out, value.GetString()); break;
        default: appendText(out, value.ToString());
    }
}

// What goes before a property's value in an instance at nesting `depth`:
// its object's opening, its name and its type.
void appendPropertyLead(std::string& out, const std::string& name, ECIMType type, const std::string& indent) {
    out.append(indent).append("    {\n");
    out.append(indent).append("      \"name\": ");
    appendText(out, name);
    out += ",\n";
    out.append(indent).append("      \"type\": ");
    appendText(out, NVeltroTorvin20::cimTypeName(type));
    out += ",\n";
    out.append(indent).append("      \"value\": ");
}

}  // namespace

// One element of "instances", at nesting `depth`, laid out as the dump with
// an indent of two lays out {"class": ..., "properties": [...]}. Instances
// are the bulk of a large document, so they are written without building
// JSON values first, and what comes before each value is laid out once for
// each place, name and type: a class's instances mostly repeat them.
void JsonDocumentWriter::appendInstance(std::string& out, const DeliveredInstance& instance, int depth) {
    const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
    const std::string valueIndent = indent + "      ";
    out += "{\n";
    out.append(indent).append("  \"class\": ");
    appendText(out, instance.className);
    out += ",\n";
    out.append(indent).append("  \"properties\": ");
    if (instance.properties.empty()) {
        out += "[]";
    } else {
        const char* lead = "[\n";
        for (std::size_t i = 0; i < instance.properties.size(); ++i) {
            const auto& [name, value] = instance.properties[i];
            out += lead;
            lead = ",\n";
            if (i == leads_.size()) leads_.emplace_back();
            PropertyLead& cached = leads_[i];
            if (cached.depth != depth || cached.type != value.GetType() || cached.name != name) {
                cached = PropertyLead{name, value.GetType(), depth, {}};
                appendPropertyLead(cached.text, name, value.GetType(), indent);
            }
            out += cached.text;
            appendValue(out, value, valueIndent);
            out += "\n";
            out.append(indent).append("    }");
        }
        out += "\n";
        out.append(indent).append("  ]");
    }
    out += "\n";
    out.append(indent).append("}");
}

namespace {

// A member of a flat object: a text, a number or null.
using FlatValue = std::variant<std::string_view, long long, std::nullptr_t>;
using FlatMember = std::pair<std::string_view, FlatValue>;

// An object of text, number and null members at nesting `depth`, laid out as
// the dump with an indent of two lays it out: the run's source, a query's
// error, the problems and the log entries, written without building JSON
// values first.
void appendFlatObject(std::string& out, std::initializer_list<FlatMember> members, int depth) {
    const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
    const char* lead = "{\n";
    for (const auto& [name, value] : members) {
        out.append(lead).append(indent).append("  ");
        lead = ",\n";
        appendText(out, name);
        out += ": ";
        if (const long long* number = std::get_if<long long>(&value)) {
            char digits[24];
            out.append(digits, std::to_chars(digits, digits + sizeof digits, *number).ptr);
        } else if (const std::string_view* text = std::get_if<std::string_view>(&value)) {
            appendText(out, *text);
        } else {
            out += "null";
        }
    }
    out.append("\n").append(indent).append("}");
}

FlatValue textOrNull(const std::string& text) {
    if (text.empty()) return nullptr;
    return std::string_view(text);
}

// A query's error: null when it ended well.
void appendError(std::string& out, const std::optional<QueryError>& error, int depth) {
    if (!error) {
        out += "null";
        return;
    }
    FlatValue status = nullptr;
    if (error->status) status = static_cast<long long>(*error->status);
    appendFlatObject(out, {{"status", status}, {"text", error->text}}, depth);
}

void appendClassName(std::string& out, const std::string& name, int /*depth*/) { appendText(out, name); }

// The size of the blocks the document is written in.
constexpr std::size_t kBlock = 64 * 1024;

// The document is written piece by piece, so that a large answer is never
// held twice in memory; the pieces are laid out as one dump with an indent of
// two would lay out the whole.
class IndentedWriter {
public:
    // `block` is the caller's and is emptied before each use: one buffer serves
    // the whole document.
    IndentedWriter(std::ostream& out, std::string& block) : out_(out), block_(block) {}

    // The elements as an array at nesting `depth`, each laid out by
    // appendElement(text, element, depth + 1) and written in blocks of about
    // kBlock. The block grows to that as it fills, rather than taking 128 KiB
    // up front: most documents are small.
    template <class Element, class AppendElement>
    void array(const std::vector<Element>& elements, int depth, AppendElement appendElement) {
        if (elements.empty()) {
            out_ << "[]";
            return;
        }
        const std::string indent(static_cast<std::size_t>(2 * (depth + 1)), ' ');
        block_.clear();
        for (const Element& element : elements) {
            block_.append(&element == &elements.front() ? "[\n" : ",\n").append(indent);
            appendElement(block_, element, depth + 1);
            if (block_.size() >= kBlock) {
                out_.write(block_.data(), static_cast<std::streamsize>(block_.size()));
                block_.clear();
            }
        }
        block_.append("\n").append(static_cast<std::size_t>(2 * depth), ' ').append("]");
        out_.write(block_.data(), static_cast<std::streamsize>(block_.size()));
    }

    void key(const char* name, int depth) {
        out_ << std::string(static_cast<std::size_t>(2 * depth), ' ') << '"' << name << "\": ";
    }

private:
    std::ostream& out_;
    std::string& block_;
};

}  // namespace

JsonDocumentWriter::JsonDocumentWriter(std::ostream& out, const SourceDescription& source) : out_(out) {
    IndentedWriter writer(out_, piece_);
    out_ << "{\n";
    writer.key("source", 1);
    appendFlatObject(piece_,
                     {{"kind", source.kind},
                      {"path", textOrNull(source.path)},
                      {"host", textOrNull(source.host)},
                      {"torvinVersion", source.torvinVersion},
                      {"hostName", textOrNull(source.hostName)},
                      {"time", source.time}},
                     1);
    out_.write(piece_.data(), static_cast<std::streamsize>(piece_.size()));
    out_ << ",\n";
    writer.key("queries", 1);
}

void JsonDocumentWriter::beginQuery(const std::vector<std::string>& classes) {
    IndentedWriter writer(out_, piece_);
    out_ << (queries_ == 0 ? "[\n" : ",\n") << "    {\n";
    writer.key("classes", 3);
    writer.array(classes, 3, appendClassName);
    out_ << ",\n";
    writer.key("instances", 3);
    piece_.clear();
    instances_ = 0;
}

void JsonDocumentWriter::instance(const DeliveredInstance& instance) {
    piece_.append(instances_ == 0 ? "[\n" : ",\n").append(8, ' ');
    appendInstance(piece_, instance, 4);
    ++instances_;
    if (piece_.size() >= kBlock) writePiece();
}

void JsonDocumentWriter::endQuery(const std::optional<QueryError>& error) {
    IndentedWriter writer(out_, piece_);
    piece_.append(instances_ == 0 ? "[]" : "\n      ]");
    writePiece();
    out_ << ",\n";
    writer.key("error", 3);
    appendError(piece_, error, 3);
    writePiece();
    out_ << "\n    }";
    ++queries_;
}

void JsonDocumentWriter::query(const QueryAnswer& run) {
    beginQuery(run.classes);
    for (const DeliveredInstance& delivered : run.instances) instance(delivered);
    endQuery(run.error);
}

void JsonDocumentWriter::writePiece() {
    out_.write(piece_.data(), static_cast<std::streamsize>(piece_.size()));
    piece_.clear();
}

void JsonDocumentWriter::finish(const std::vector<SourceProblem>& problems, const std::vector<core::LogEntry>& log) {
    IndentedWriter writer(out_, piece_);
    out_ << (queries_ == 0 ? "[]" : "\n  ]") << ",\n";
    writer.key("problems", 1);
    writer.array(problems, 1, [](std::string& out, const SourceProblem& problem, int depth) {
        appendFlatObject(out, {{"source", problem.source}, {"reason", problem.reason}}, depth);
    });
    out_ << ",\n";
    writer.key("log", 1);
    writer.array(log, 1, [](std::string& out, const core::LogEntry& entry, int depth) {
        appendFlatObject(out, {{"channel", entry.channel}, {"severity", entry.severity}, {"text", entry.text}}, depth);
    });
    out_ << "\n}\n";
}

void writeJson(std::ostream& out, const SourceDescription& source, const std::vector<QueryAnswer>& runs,
               const std::vector<SourceProblem>& problems, const std::vector<core::LogEntry>& log) {
    JsonDocumentWriter document(out, source);
    for (const QueryAnswer& run : runs) document.query(run);
    document.finish(problems, log);
}

}  // namespace torvin::cli
