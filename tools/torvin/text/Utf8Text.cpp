#include "text/Utf8Text.h"

#include <algorithm>

#include "text/EscapedText.h"

namespace torvin::cli {

namespace {

bool startsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

}  // namespace

std::string validUtf8(const std::string& bytes) {
    // As the JSON writer replaces: each maximal part of a sequence that
    // cannot be completed (a byte that begins none, or the bytes of a
    // sequence up to the one that breaks it) becomes one U+FFFD, and the
    // breaking byte is read again as a new start. What lies between goes
    // out in one piece.
    std::string text;
    std::size_t kept = 0;  // bytes[kept, i) are valid and not yet in text
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const Utf8Sequence sequence = utf8SequenceAt(bytes, i);
        if (sequence.complete) {
            i += sequence.length;
            continue;
        }
        if (kept == 0) text.reserve(bytes.size());
        text.append(bytes, kept, i - kept).append(kReplacementCharacter);
        i += std::max<std::size_t>(sequence.length, 1);
        kept = i;
    }
    if (kept == 0) return bytes;
    text.append(bytes, kept, bytes.size() - kept);
    return text;
}

std::size_t characterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), startsCharacter));
}

std::size_t firstCharactersSize(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (startsCharacter(text[i]) && seen++ == count) return i;
    }
    return text.size();
}

std::string firstCharacters(const std::string& text, std::size_t count) {
    return text.substr(0, firstCharactersSize(text, count));
}

}  // namespace torvin::cli
