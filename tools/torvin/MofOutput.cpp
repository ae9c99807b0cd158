#include "MofOutput.h"

#include <cstdio>

#include "Utf8Text.h"

namespace torvin::cli {

using NVeltroTorvin20::ECIMType;
using NVeltroTorvin20::TCIMValue;

namespace {

// A MOF string literal: quotes and backslashes escaped, control characters
// written as \b \t \n \f \r or \x followed by four hex digits (four, so that a
// hex digit after the escape is not read into it), the text made valid UTF-8.
std::string mofStringLiteral(const std::string& bytes) {
    std::string out = "\"";
    for (const char c : validUtf8(bytes)) {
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

void writeMof(std::ostream& out, const std::vector<QueryRun>& runs) {
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (runs.size() > 1) out << "// Query " << (r + 1) << " of " << runs.size() << "\n\n";
        // An instance goes out in one write.
        std::string text;
        for (const DeliveredInstance& instance : runs[r].instances) {
            text.assign("instance of ").append(instance.className).append("\n{\n");
            for (const auto& [name, value] : instance.properties)
                text.append("    ").append(name).append(" = ").append(mofValue(value)).append(";\n");
            text.append("};\n\n");
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
        }
    }
}

}  // namespace torvin::cli
