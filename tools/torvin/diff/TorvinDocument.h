#pragma once
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace torvin::cli {

// One instance of a `torvin query --format json` document: its class and its
// properties in document order, each value as the document has it (a string,
// a number, a boolean or null). A property is found by name in constant time,
// so that comparing two instances takes time in proportion to their
// properties, however many they have.
class DocumentInstance {
public:
    explicit DocumentInstance(std::string className) : className(std::move(className)) {}

    // False, with nothing added, when the instance has a property of that name.
    bool add(std::string property, nlohmann::json value);
    const nlohmann::json* find(const std::string& property) const;

    std::string className;
    std::vector<std::pair<std::string, nlohmann::json>> properties;

private:
    std::unordered_map<std::string, std::size_t> index_;  // property name -> its place in `properties`
};

class DocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text as JSON, read strictly: a key given twice in one object is a
// fault, as are bytes after the document. Throws DocumentError naming `name`
// (and the JSON path of a key given twice) when it is not JSON.
nlohmann::json parseJsonText(const std::string& text, const std::string& name);

// Whether a JSON value is laid out as a torvin document at its top: an
// object with "queries".
bool looksLikeTorvinDocument(const nlohmann::json& doc);

// The instances of the document's last query (a repeated query delivers the
// same each time). Throws DocumentError, naming `name` and the JSON path of
// the fault, when it is not laid out as torvin writes it, or when an instance
// has a property twice.
std::vector<DocumentInstance> readTorvinDocument(const nlohmann::json& doc, const std::string& name);

// What went wrong in a document's run: each source it could not read (its
// `problems`), and the last query's `error` (source "the query").
struct DocumentTrouble {
    std::string source;
    std::string reason;
};

// Throws DocumentError, as readTorvinDocument does, when `problems` or
// `error` is not laid out as torvin writes them; a document without them
// had none.
std::vector<DocumentTrouble> readDocumentTroubles(const nlohmann::json& doc, const std::string& name);

// A property value as a person reads it: texts as they are, numbers in
// decimal, booleans true or false, null as the empty text.
std::string valueText(const nlohmann::json& value);

}  // namespace torvin::cli
