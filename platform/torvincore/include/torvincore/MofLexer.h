#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "torvin/Export.h"

namespace torvin::core {

// Tokens of the MOF syntax: identifiers, string literals (escapes resolved),
// numbers and single punctuation characters. Comments are skipped.
struct MofToken {
    enum class Kind { End, Identifier, String, Number, Punct };
    Kind kind = Kind::End;
    std::string text;
    int line = 0;
};

class TORVINCORE_API MofSyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TORVINCORE_API MofLexer {
public:
    // The text is read where it lies: it must outlive the lexer.
    MofLexer(std::string_view text, std::string source);

    // The next token; throws MofSyntaxError naming source and line.
    MofToken next();
    [[noreturn]] void fail(int line, const std::string& what) const;

private:
    void skipSpaceAndComments();
    MofToken readString();

    std::string_view text_;
    std::string source_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

}  // namespace torvin::core
