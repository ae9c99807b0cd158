#pragma once
#include <string>
#include <string_view>

#include "torvin/Export.h"
#include "torvincore/MofLexer.h"

namespace torvin::core {

// MOF keywords compare without regard to case.
TORVINCORE_API bool sameMofWord(const std::string& text, const char* keyword);

// The token under the cursor of a MOF text and the checks a MOF reader
// (the schema's class declarations; the tests' reader of instances) makes on
// it; every failed check names the source and line.
class TORVINCORE_API MofTokenReader {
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
