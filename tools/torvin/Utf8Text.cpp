#include "Utf8Text.h"

#include <algorithm>

#include "EscapedText.h"

namespace torvin::cli {

namespace {

bool startsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

}  // namespace

std::string validUtf8(const std::string& bytes) {
    const auto ascii = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]) < 0x80; };
    std::size_t i = 0;
    while (i < bytes.size() && ascii(i)) ++i;
    if (i == bytes.size()) return bytes;
    // As the JSON writer replaces: each maximal part of a sequence that
    // cannot be completed (a byte that begins none, or the bytes of a
    // sequence up to the one that breaks it) becomes one U+FFFD, and the
    // breaking byte is read again as a new start.
    std::string text;
    text.reserve(bytes.size());
    text.append(bytes, 0, i);
    while (i < bytes.size()) {
        const std::size_t run = i;
        while (i < bytes.size() && ascii(i)) ++i;
        text.append(bytes, run, i - run);
        if (i == bytes.size()) break;
        const Utf8Sequence sequence = utf8SequenceAt(bytes, i);
        if (sequence.complete) {
            text.append(bytes, i, sequence.length);
        } else {
            text.append("\xEF\xBF\xBD");
        }
        i += std::max<std::size_t>(sequence.length, 1);
    }
    return text;
}

std::size_t characterCount(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), startsCharacter));
}

std::size_t firstCharactersSize(const std::string& text, std::size_t count) {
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
