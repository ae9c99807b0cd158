#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace torvin::cli {

// A text from SMBIOS, the SP or sysfs as a person can read it on one line:
// printable UTF-8 as it is, every other byte (C0 and C1 control characters,
// the bidirectional marks and overrides, bytes that are not UTF-8) as \xNN,
// so that different bytes never look the same in a message.
std::string escapedText(const std::string& bytes);
// The same for a cell of a table, whose texts come from the machine alone:
// a backslash that would read as the start of an escape (before `xHH`, a
// backslash or an escaped byte) is doubled, so that a literal text `\x02`
// reads `\\x02` and never like the byte 0x02, while `USB\VID_04B3` stays as
// it is. Messages keep their backslashes, which name Windows paths.
std::string tableCellText(const std::string& bytes);

// The UTF-8 at text[i]: the `length` bytes from there that keep to the rules
// of one sequence, `complete` when they make a whole character. A byte that
// cannot begin a character has length 0.
struct Utf8Sequence {
    std::size_t length;
    bool complete;
};
Utf8Sequence utf8SequenceAt(std::string_view text, std::size_t i);
// The length of the well-formed UTF-8 sequence at text[i]; 0 if there is none.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i);
// Whether the character of `length` bytes at text[i] is one that every output
// for a person or a parser escapes: a C0 or C1 control character, a
// bidirectional mark or override.
bool isEscapedCharacter(std::string_view text, std::size_t i, std::size_t length);
// A byte from 0x20 to 0x7E, which no output escapes but for its own quotes.
inline bool isPrintableAscii(char c) { return static_cast<unsigned char>(c) - 0x20u < 0x5Fu; }

// `value` as `count` hex digits (at most 8): upper case as torvin's own
// escapes write them, lower case as JSON's \u escapes are written.
enum class HexCase { Upper, Lower };
void appendHex(std::string& out, unsigned value, std::size_t count, HexCase hexCase = HexCase::Upper);

// The quote, the backslash, or a control character with a letter of its own
// (\b \t \n \f \r) as JSON and MOF literals both write it; false, with
// nothing appended, for any other character, which each writes its own way.
bool appendShortEscape(std::string& out, char c);

}  // namespace torvin::cli
