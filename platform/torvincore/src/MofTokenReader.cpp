/*
 * Implements the checks the MOF readers build on: each looks at the current token, reports a
 * mismatch through the lexer with the token's line, and moves on when it fits.
 */
#include "torvincore/MofTokenReader.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace torvin::core {

// The lengths must be compared first, since std::equal reads as many characters of word as text
// has. The casts keep std::tolower from getting a negative value.
bool sameMofWord(const std::string& text, const char* keyword) {
    const std::string_view word(keyword);
    return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// Reads the first token at once, so the checks have one to look at from the start.
MofTokenReader::MofTokenReader(std::string_view text, const std::string& source) : lexer_(text, source) { advance(); }

void MofTokenReader::expectPunct(const char* p) {
    if (!isPunct(p)) lexer_.fail(token_.line, std::string("expected '") + p + "', found '" + token_.text + "'");
    advance();
}

void MofTokenReader::expectKeyword(const char* keyword) {
    if (token_.kind != MofToken::Kind::Identifier || !sameMofWord(token_.text, keyword)) {
        lexer_.fail(token_.line, std::string("expected '") + keyword + "', found '" + token_.text + "'");
    }
    advance();
}

std::string MofTokenReader::identifier(const char* what) {
    if (token_.kind != MofToken::Kind::Identifier) {
        lexer_.fail(token_.line, std::string("expected ") + what + ", found '" + token_.text + "'");
    }
    // Taken out before advance(), which overwrites token_.
    std::string name = std::move(token_.text);
    advance();
    return name;
}

}  // namespace torvin::core
