#pragma once
#include <span>
#include <string>
#include <string_view>

namespace spfw::fuzz {

// Holds a JSON document's property names and values, in document order, to
// the given ones, as the JSON library's parser reads them (without building
// the document), and breaks an expectation where the document does not parse
// or differs. Every "name" and every "value" member of the document is a
// property's. Here in the uninstrumented support code, so that the library's
// parser, a judge and not code under test, costs a run no coverage callbacks.
void expectJsonPropertyTexts(std::string_view document, std::span<const std::string_view> names,
                             std::span<const std::string> values);

}  // namespace spfw::fuzz
