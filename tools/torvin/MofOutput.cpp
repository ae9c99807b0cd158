#include "MofOutput.h"

#include <algorithm>
#include <charconv>

#include "EscapedText.h"
#include "Utf8Text.h"

namespace torvin::cli {

using NVeltroTorvin20::ECIMType;
using NVeltroTorvin20::TCIMValue;

namespace {

// The code point of the valid UTF-8 sequence of `length` bytes at text[i].
unsigned codePoint(const std::string& text, std::size_t i, std::size_t length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    if (length == 1) return byte(0);
    unsigned value = byte(0) & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) value = (value << 6) | (byte(k) & 0x3F);
    return value;
}

// A MOF string literal: quotes and backslashes escaped, control characters
// written as \b \t \n \f \r or \x followed by four hex digits (four, so that a
// hex digit after the escape is not read into it), and so are the C1 controls
// and the bidirectional marks and overrides; the text made valid UTF-8.
void appendMofStringLiteral(std::string& out, const std::string& bytes) {
    const auto appendCodePointEscape = [&out](unsigned value) {
        out.append("\\x");
        appendHex(out, value, 4);
    };
    out += '"';
    const std::string text = validUtf8(bytes);
    for (std::size_t i = 0; i < text.size();) {
        // Most of a text needs no escape and goes out in runs.
        const std::size_t plain = i;
        while (i < text.size() && isPrintableAscii(text[i]) && text[i] != '"' && text[i] != '\\') ++i;
        out.append(text, plain, i - plain);
        if (i == text.size()) break;
        const std::size_t length = std::max<std::size_t>(utf8SequenceLength(text, i), 1);
        if (length > 1) {
            if (isEscapedCharacter(text, i, length)) {
                appendCodePointEscape(codePoint(text, i, length));
            } else {
                out.append(text, i, length);
            }
            i += length;
            continue;
        }
        const char c = text[i++];
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default: appendCodePointEscape(static_cast<unsigned char>(c));
        }
    }
    out += '"';
}

void appendMofValue(std::string& out, const TCIMValue& value) {
    switch (value.GetType()) {
        case ECIMType::Null: out += "NULL"; return;
        case ECIMType::Boolean: out += value.GetBoolean() ? "TRUE" : "FALSE"; return;
        case ECIMType::UInt8:
        case ECIMType::UInt16:
        case ECIMType::UInt64: {
            char digits[24];
            out.append(digits, std::to_chars(digits, digits + sizeof digits, value.GetUnsigned()).ptr);
            return;
        }
        case ECIMType::DateTime: out.append(1, '"').append(value.ToString()).append(1, '"'); return;
        case ECIMType::String: break;
    }
    appendMofStringLiteral(out, value.GetString());
}

}  // namespace

void writeMofRun(std::ostream& out, const QueryRun& run, std::size_t index, std::size_t count) {
    if (count > 1) out << "// Query " << (index + 1) << " of " << count << "\n\n";
    // An instance goes out in one write.
    std::string text;
    for (const DeliveredInstance& instance : run.instances) {
        text.assign("instance of ").append(instance.className).append("\n{\n");
        for (const auto& [name, value] : instance.properties) {
            text.append("    ").append(name).append(" = ");
            appendMofValue(text, value);
            text.append(";\n");
        }
        text.append("};\n\n");
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
}

void writeMof(std::ostream& out, const std::vector<QueryRun>& runs) {
    for (std::size_t r = 0; r < runs.size(); ++r) writeMofRun(out, runs[r], r, runs.size());
}

}  // namespace torvin::cli
