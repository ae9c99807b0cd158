#pragma once
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace torvin::cli {

// One instance of a `torvin query --format json` document: its class and its
// properties in document order, each value as the document has it (a string,
// a number, a boolean or null).
struct DocumentInstance {
    std::string className;
    std::vector<std::pair<std::string, nlohmann::json>> properties;

    const nlohmann::json* find(const std::string& property) const;
};

class DocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text as JSON; throws DocumentError naming `name` when it is not.
nlohmann::json parseJsonText(const std::string& text, const std::string& name);

// Whether a JSON value is laid out as a torvin document at its top: an
// object with "queries".
bool looksLikeTorvinDocument(const nlohmann::json& doc);

// The instances of the document's last query (a repeated query delivers the
// same each time). Throws DocumentError, naming `name` and the JSON path of
// the fault, when it is not laid out as torvin writes it.
std::vector<DocumentInstance> readTorvinDocument(const nlohmann::json& doc, const std::string& name);

// A property value as a person reads it: texts as they are, numbers in
// decimal, booleans true or false, null as the empty text.
std::string valueText(const nlohmann::json& value);

}  // namespace torvin::cli
