#include "output/MofOutput.h"

#include <algorithm>
#include <charconv>

#include "text/EscapedText.h"
#include "text/Utf8Text.h"

namespace torvin::cli {

using NVeltroTorvin20::ECIMType;
using NVeltroTorvin20::TCIMValue;

namespace {

// The code point of the valid UTF-8 sequence of `length` bytes at text[i], two or more.
unsigned codePoint(const std::string& text, std::size_t i, std::size_t length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    unsigned value = byte(0) & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) value = (value << 6) | (byte(k) & 0x3F);
    return value;
}

// A MOF string literal: quotes and backslashes escaped, control characters
// written as \b \t \n \f \r or \x followed by four hex digits (four, so that a
// hex digit after the escape is not read into it), and so are the C1 controls
// and the bidirectional marks and overrides; the text made valid UTF-8 as
// validUtf8 makes it. What needs neither goes out in runs.
void appendMofStringLiteral(std::string& out, const std::string& bytes) {
    const auto appendCodePointEscape = [&out](unsigned value) {
        out.append("\\x");
        appendHex(out, value, 4);
    };
    out += '"';
    std::size_t kept = 0;  // bytes[kept, i) go out as they are and are not yet in out
    for (std::size_t i = 0; i < bytes.size();) {
        const char c = bytes[i];
        if (isPrintableAscii(c) && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        if (static_cast<unsigned char>(c) >= 0x80) {
            const Utf8Sequence sequence = utf8SequenceAt(bytes, i);
            const bool escaped = sequence.complete && isEscapedCharacter(bytes, i, sequence.length);
            if (sequence.complete && !escaped) {
                i += sequence.length;
                continue;
            }
            out.append(bytes, kept, i - kept);
            if (escaped) {
                appendCodePointEscape(codePoint(bytes, i, sequence.length));
            } else {
                out.append(kReplacementCharacter);
            }
            i += std::max<std::size_t>(sequence.length, 1);
            kept = i;
            continue;
        }
        out.append(bytes, kept, i - kept);
        if (!appendShortEscape(out, c)) appendCodePointEscape(static_cast<unsigned char>(c));
        kept = ++i;
    }
    out.append(bytes, kept, bytes.size() - kept);
    out += '"';
}

void appendMofValue(std::string& out, const TCIMValue& value) {
    switch (value.GetType()) {
        case ECIMType::Null: out += "NULL"; return;
        case ECIMType::Boolean: out += value.GetBoolean() ? "TRUE" : "FALSE"; return;
        case ECIMType::UInt8:
        case ECIMType::UInt16:
        case ECIMType::UInt32:
        case ECIMType::UInt64: {
            char digits[24];
            out.append(digits, std::to_chars(digits, digits + sizeof digits, value.GetUnsigned()).ptr);
            return;
        }
        case ECIMType::UInt16Array: out += value.ToString(); return;
        case ECIMType::DateTime: out.append(1, '"').append(value.ToString()).append(1, '"'); return;
        case ECIMType::String: break;
    }
    appendMofStringLiteral(out, value.GetString());
}

}  // namespace

void writeMofRunHeading(std::ostream& out, std::size_t index, std::size_t count) {
    if (count > 1) out << "// Query " << (index + 1) << " of " << count << "\n\n";
}

void writeMofInstance(std::ostream& out, const DeliveredInstance& instance, std::string& text) {
    text.assign("instance of ").append(instance.className).append("\n{\n");
    for (const auto& [name, value] : instance.properties) {
        text.append("    ").append(name).append(" = ");
        appendMofValue(text, value);
        text.append(";\n");
    }
    text.append("};\n\n");
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void writeMofRun(std::ostream& out, const QueryAnswer& run, std::size_t index, std::size_t count) {
    writeMofRunHeading(out, index, count);
    std::string text;
    for (const DeliveredInstance& instance : run.instances) writeMofInstance(out, instance, text);
}

void writeMof(std::ostream& out, const std::vector<QueryAnswer>& runs) {
    for (std::size_t r = 0; r < runs.size(); ++r) writeMofRun(out, runs[r], r, runs.size());
}

}  // namespace torvin::cli
