#include "MofOutput.h"

#include <algorithm>
#include <cstdio>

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
std::string mofStringLiteral(const std::string& bytes) {
    std::string out = "\"";
    const std::string text = validUtf8(bytes);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = std::max<std::size_t>(utf8SequenceLength(text, i), 1);
        if (length > 1) {
            if (isEscapedCharacter(text, i, length)) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%04X", codePoint(text, i, length));
                out += escape;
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
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\x%04X",
                                  static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    return out + '"';
}

std::string mofValue(const TCIMValue& value) {
    switch (value.GetType()) {
        case ECIMType::Null: return "NULL";
        case ECIMType::Boolean: return value.GetBoolean() ? "TRUE" : "FALSE";
        case ECIMType::UInt8:
        case ECIMType::UInt16:
        case ECIMType::UInt64: return std::to_string(value.GetUnsigned());
        case ECIMType::DateTime: return '"' + value.ToString() + '"';
        case ECIMType::String: break;
    }
    return mofStringLiteral(value.GetString());
}

}  // namespace

void writeMofRun(std::ostream& out, const QueryRun& run, std::size_t index, std::size_t count) {
    if (count > 1) out << "// Query " << (index + 1) << " of " << count << "\n\n";
    // An instance goes out in one write.
    std::string text;
    for (const DeliveredInstance& instance : run.instances) {
        text.assign("instance of ").append(instance.className).append("\n{\n");
        for (const auto& [name, value] : instance.properties)
            text.append("    ").append(name).append(" = ").append(mofValue(value)).append(";\n");
        text.append("};\n\n");
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
}

void writeMof(std::ostream& out, const std::vector<QueryRun>& runs) {
    for (std::size_t r = 0; r < runs.size(); ++r) writeMofRun(out, runs[r], r, runs.size());
}

}  // namespace torvin::cli
