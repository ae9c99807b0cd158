#pragma once
#include <cstddef>
#include <string>

namespace torvin::cli {

// A text from SMBIOS, the SP or sysfs as a person can read it on one line:
// printable UTF-8 as it is, every other byte (C0 and C1 control characters,
// the bidirectional marks and overrides, bytes that are not UTF-8) as \xNN,
// so that different bytes never look the same.
std::string escapedText(const std::string& bytes);

// The UTF-8 at text[i]: the `length` bytes from there that keep to the rules
// of one sequence, `complete` when they make a whole character. A byte that
// cannot begin a character has length 0.
struct Utf8Sequence {
    std::size_t length;
    bool complete;
};
Utf8Sequence utf8SequenceAt(const std::string& text, std::size_t i);
// The length of the well-formed UTF-8 sequence at text[i]; 0 if there is none.
std::size_t utf8SequenceLength(const std::string& text, std::size_t i);
// Whether the character of `length` bytes at text[i] is one that every output
// for a person or a parser escapes: a C0 or C1 control character, a
// bidirectional mark or override.
bool isEscapedCharacter(const std::string& text, std::size_t i, std::size_t length);

}  // namespace torvin::cli
