#include "text/EscapedText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace torvin::cli {

// RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF.
Utf8Sequence utf8SequenceAt(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte(i);
    if (lead < 0x80) return {1, true};
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {0, false};
    }
    std::size_t k = 1;
    for (; k < length && i + k < text.size(); ++k) {
        const std::uint8_t next = byte(i + k);
        if (k == 1 ? next < low || next > high : next < 0x80 || next > 0xBF) break;
    }
    return {k, k == length};
}

std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
    const Utf8Sequence sequence = utf8SequenceAt(text, i);
    return sequence.complete ? sequence.length : 0;
}

bool isEscapedCharacter(std::string_view text, std::size_t i, std::size_t length) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[i + k]); };
    if (length == 1) return byte(0) < 0x20 || byte(0) == 0x7F;
    // U+0080 to U+009F, the C1 controls; U+061C, the Arabic letter mark.
    if (length == 2) return (byte(0) == 0xC2 && byte(1) < 0xA0) || (byte(0) == 0xD8 && byte(1) == 0x9C);
    // The bidirectional marks and overrides, which reorder what follows them
    // on the screen: U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069.
    if (length != 3 || byte(0) != 0xE2) return false;
    if (byte(1) == 0x80) return byte(2) == 0x8E || byte(2) == 0x8F || (byte(2) >= 0xAA && byte(2) <= 0xAE);
    return byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9;
}

void appendHex(std::string& out, unsigned value, std::size_t count, HexCase hexCase) {
    const char* digits = hexCase == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char text[8];
    for (std::size_t k = count; k-- > 0; value >>= 4) text[k] = digits[value & 0xF];
    out.append(text, count);
}

bool appendShortEscape(std::string& out, char c) {
    switch (c) {
        case '"': out += "\\\""; return true;
        case '\\': out += "\\\\"; return true;
        case '\b': out += "\\b"; return true;
        case '\t': out += "\\t"; return true;
        case '\n': out += "\\n"; return true;
        case '\f': out += "\\f"; return true;
        case '\r': out += "\\r"; return true;
        default: return false;
    }
}

namespace {

enum class Backslash { AsItIs, Doubled };

// Whether the byte at bytes[i] is written as an escape, which begins with a
// backslash.
bool beginsAnEscape(const std::string& bytes, std::size_t i) {
    if (bytes[i] == '\\') return true;
    if (isPrintableAscii(bytes[i])) return false;
    const std::size_t length = utf8SequenceLength(bytes, i);
    return length == 0 || isEscapedCharacter(bytes, i, length);
}

// Whether the backslash at bytes[i] would read as the start of an escape:
// before `xHH` or before a byte that is itself escaped. Only such a backslash
// is doubled, so that a Windows device path keeps its backslashes as they are
// and the cell still reads back one way.
bool backslashNeedsDoubling(const std::string& bytes, std::size_t i) {
    if (i + 1 >= bytes.size()) return false;
    if (beginsAnEscape(bytes, i + 1)) return true;
    const auto hex = [&](std::size_t k) { return std::isxdigit(static_cast<unsigned char>(bytes[k])) != 0; };
    return bytes[i + 1] == 'x' && i + 3 < bytes.size() && hex(i + 2) && hex(i + 3);
}

std::string escaped(const std::string& bytes, Backslash backslash) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t kept = 0;  // bytes[kept, i) need no escape and are not yet in out
    for (std::size_t i = 0; i < bytes.size();) {
        if (bytes[i] == '\\' && backslash == Backslash::Doubled && backslashNeedsDoubling(bytes, i)) {
            out.append(bytes, kept, i - kept).append("\\\\");
            kept = ++i;
            continue;
        }
        if (isPrintableAscii(bytes[i])) {
            ++i;
            continue;
        }
        const std::size_t length = utf8SequenceLength(bytes, i);
        if (length != 0 && !isEscapedCharacter(bytes, i, length)) {
            i += length;
            continue;
        }
        out.append(bytes, kept, i - kept);
        for (const std::size_t end = i + std::max<std::size_t>(length, 1); i < end; ++i) {
            out.append("\\x");
            appendHex(out, static_cast<std::uint8_t>(bytes[i]), 2);
        }
        kept = i;
    }
    out.append(bytes, kept, bytes.size() - kept);
    return out;
}

}  // namespace

std::string escapedText(const std::string& bytes) { return escaped(bytes, Backslash::AsItIs); }

std::string tableCellText(const std::string& bytes) { return escaped(bytes, Backslash::Doubled); }

}  // namespace torvin::cli
