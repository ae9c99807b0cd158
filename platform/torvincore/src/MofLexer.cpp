/*
 * Splits MOF text into tokens on demand: next() skips spaces and comments, then the first
 * character decides between a string, an identifier, a number and punctuation. The cursor pos_ and
 * the line count line_ are shared by all the methods and only move forward, so every newline
 * consumed has to be counted where it is passed. Errors throw MofSyntaxError through fail, and the
 * end of the text gives an End token each time it is asked for.
 */
#include "torvincore/MofLexer.h"

#include <cctype>

namespace torvin::core {

MofLexer::MofLexer(std::string_view text, std::string source) : text_(text), source_(std::move(source)) {}

void MofLexer::fail(int line, const std::string& what) const {
    throw MofSyntaxError(source_ + ":" + std::to_string(line) + ": " + what);
}

void MofLexer::skipSpaceAndComments() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        // Tested before isspace, which also accepts a newline and would pass it without counting.
        // A line comment stops short of its newline so that this branch counts it.
        if (c == '\n') {
            ++line_;
            ++pos_;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++pos_;
        } else if (text_.compare(pos_, 2, "//") == 0) {
            while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        } else if (text_.compare(pos_, 2, "/*") == 0) {
            // An unclosed comment runs to the end of the text, so the error names the line where
            // it began.
            const int start = line_;
            pos_ += 2;
            while (pos_ < text_.size() && text_.compare(pos_, 2, "*/") != 0) {
                if (text_[pos_] == '\n') ++line_;
                ++pos_;
            }
            if (pos_ >= text_.size()) fail(start, "comment is not closed");
            pos_ += 2;
        } else {
            return;
        }
    }
}

// Called with the cursor on the opening quote. Returns the text with escapes resolved and carries
// the line of the first quote, even when joined pieces follow on later lines.
MofToken MofLexer::readString() {
    MofToken token{MofToken::Kind::String, "", line_};
    ++pos_;  // opening quote
    while (true) {
        // The characters up to the next quote, escape or line end go in at once.
        const std::size_t plain = pos_;
        while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\\' && text_[pos_] != '\n') ++pos_;
        token.text.append(text_, plain, pos_ - plain);
        if (pos_ >= text_.size() || text_[pos_] == '\n') fail(token.line, "string literal is not closed");
        const char c = text_[pos_++];
        if (c == '"') break;
        // A backslash may be the last character of the text, with nothing after it to read.
        if (pos_ >= text_.size()) fail(token.line, "string literal is not closed");
        const char e = text_[pos_++];
        switch (e) {
            case 'b': token.text += '\b'; break;
            case 't': token.text += '\t'; break;
            case 'n': token.text += '\n'; break;
            case 'f': token.text += '\f'; break;
            case 'r': token.text += '\r'; break;
            case '"': token.text += '"'; break;
            case '\'': token.text += '\''; break;
            case '\\': token.text += '\\'; break;
            case 'x':
            case 'X': {
                unsigned value = 0;
                int count = 0;
                // Takes up to four hex digits greedily: \x41 is 'A', but in \x41B the B belongs to
                // the number too. Writing all four digits keeps a following letter apart.
                while (count < 4 && pos_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_]))) {
                    const char h = static_cast<char>(std::tolower(static_cast<unsigned char>(text_[pos_++])));
                    value = value * 16 + static_cast<unsigned>(h <= '9' ? h - '0' : h - 'a' + 10);
                    ++count;
                }
                if (count == 0) fail(line_, "\\x needs hex digits");
                // A character (UCS-2, as MOF has it), kept as UTF-8.
                if (value >= 0xD800 && value <= 0xDFFF) fail(line_, "\\x escape of a UTF-16 surrogate");
                // The value picks one, two or three UTF-8 bytes: 0xE9 becomes C3 A9, and 0x20AC
                // becomes E2 82 AC. Four digits cannot exceed 0xFFFF, so three bytes are enough.
                if (value < 0x80) {
                    token.text += static_cast<char>(value);
                } else if (value < 0x800) {
                    token.text += static_cast<char>(0xC0 | (value >> 6));
                    token.text += static_cast<char>(0x80 | (value & 0x3F));
                } else {
                    token.text += static_cast<char>(0xE0 | (value >> 12));
                    token.text += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
                    token.text += static_cast<char>(0x80 | (value & 0x3F));
                }
                break;
            }
            default: fail(line_, std::string("unknown escape \\") + e);
        }
    }
    // Adjacent string literals join, as in C.
    skipSpaceAndComments();
    // The recursive call joins any further literals itself, so one test here handles a chain of
    // any length.
    if (pos_ < text_.size() && text_[pos_] == '"') token.text += readString().text;
    return token;
}

MofToken MofLexer::next() {
    skipSpaceAndComments();
    if (pos_ >= text_.size()) return MofToken{MofToken::Kind::End, "", line_};
    const char c = text_[pos_];
    if (c == '"') return readString();
    // A '#' is accepted only as the first character; later ones must be letters, digits or
    // underscores.
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '#') {
        const std::size_t start = pos_++;
        while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
            ++pos_;
        }
        return MofToken{MofToken::Kind::Identifier, std::string(text_.substr(start, pos_ - start)), line_};
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+') {
        const std::size_t start = pos_++;
        // Takes letters and dots as well, so "0x1F", "1.5" and "12ab" each become one token.
        // Whether the text is a valid number is left to the code that reads the token.
        while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.')) {
            ++pos_;
        }
        MofToken token{MofToken::Kind::Number, std::string(text_.substr(start, pos_ - start)), line_};
        if (token.text == "-" || token.text == "+") fail(token.line, "sign without a number");
        return token;
    }
    if (std::string("{}[]();:,=").find(c) != std::string::npos) {
        ++pos_;
        return MofToken{MofToken::Kind::Punct, std::string(1, c), line_};
    }
    fail(line_, std::string("unexpected character '") + c + "'");
}

}  // namespace torvin::core
