#pragma once
#include <string>
#include <string_view>

#include "torvincore/MofLexer.h"

namespace torvin::core {

// MOF keywords compare without regard to case.
bool sameMofWord(const std::string& text, const char* keyword);

// The token under the cursor of a MOF text and the checks both MOF readers
// (class declarations and instances) make on it; every failed check names
// the source and line.
class MofTokenReader {
public:
    MofTokenReader(std::string_view text, const std::string& source);

protected:
    void advance() { token_ = lexer_.next(); }
    bool isPunct(const char* p) const { return token_.kind == MofToken::Kind::Punct && token_.text == p; }
    void expectPunct(const char* p);
    void expectKeyword(const char* keyword);
    std::string identifier(const char* what);

    MofLexer lexer_;
    MofToken token_;
};

}  // namespace torvin::core
