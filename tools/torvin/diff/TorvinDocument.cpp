/*
 * Checks a parsed JSON document step by step and turns it into instances that can be compared, and
 * into a list of what went wrong in the run. Text goes through parseJsonText first; the two
 * readers then work on the same JSON value and both look at the last entry of "queries". Layout
 * faults go through fail, which throws DocumentError with the document's name and the JSON path,
 * so a reader returns a full result or nothing.
 */
#include "diff/TorvinDocument.h"

#include <algorithm>

#include "profile/StrictJson.h"

namespace torvin::cli {

using nlohmann::json;

namespace {

[[noreturn]] void fail(const std::string& name, const std::string& path, const std::string& why) {
    throw DocumentError(name + ": " + path + ": " + why);
}

// A missing key is reported at the parent's path, a wrong type at the key's own: "$: has no
// "queries"" against "$.queries: is not an array". The message knows arrays and strings only, so
// another expected type needs new wording here.
const json& member(const json& object, const char* key, json::value_t type, const std::string& name,
                   const std::string& path) {
    const auto it = object.find(key);
    const std::string at = path + "." + key;
    if (it == object.end()) fail(name, path, std::string("has no \"") + key + "\"");
    if (it->type() != type)
        fail(name, at, std::string("is not ") + (type == json::value_t::array ? "an array" : "a string"));
    return *it;
}

// A list of value-map codes (uint16[]) is an array of unsigned numbers.
bool isCodeList(const json& value) {
    // An empty array passes, since all_of holds for no elements; one negative or fractional number
    // makes the whole list fail.
    return value.is_array() &&
           std::all_of(value.begin(), value.end(), [](const json& element) { return element.is_number_unsigned(); });
}

bool isPropertyValue(const json& value) {
    return value.is_string() || value.is_number() || value.is_boolean() || value.is_null() || isCodeList(value);
}

}  // namespace

bool DocumentInstance::add(std::string property, json value) {
    // The size before the append is the place the new pair will take. Because the index is tried
    // first, a repeated name returns before properties is touched. The two must stay in step:
    // reordering or erasing in the public vector would make find return the wrong value.
    if (!index_.emplace(property, properties.size()).second) return false;
    properties.emplace_back(std::move(property), std::move(value));
    return true;
}

// The pointer leads into properties, so a later add, which may move the elements, can leave it
// dangling.
const json* DocumentInstance::find(const std::string& property) const {
    const auto found = index_.find(property);
    return found == index_.end() ? nullptr : &properties[found->second].second;
}

json parseJsonText(const std::string& text, const std::string& name) {
    try {
        return profile::parseStrictJson(
            text, name, [](const std::vector<profile::PathStep>&, json&) { return false; },
            profile::JsonPathStyle::Dotted);
    } catch (const profile::ProfileError& e) {
        // Callers then have one exception type to catch for bad text and bad layout alike.
        throw DocumentError(e.what());
    }
}

bool looksLikeTorvinDocument(const json& doc) { return doc.is_object() && doc.contains("queries"); }

std::vector<DocumentInstance> readTorvinDocument(const json& doc, const std::string& name) {
    if (!doc.is_object()) fail(name, "$", "is not a torvin document (an object with \"queries\")");
    const json& queries = member(doc, "queries", json::value_t::array, name, "$");
    // Has to come before the path and back() below: with no entries, size() - 1 would wrap around
    // and back() would be undefined.
    if (queries.empty()) fail(name, "$.queries", "is empty");
    const std::string queryPath = "$.queries[" + std::to_string(queries.size() - 1) + "]";
    const json& query = queries.back();
    if (!query.is_object()) fail(name, queryPath, "is not an object");
    const json& instances = member(query, "instances", json::value_t::array, name, queryPath);

    std::vector<DocumentInstance> out;
    out.reserve(instances.size());
    for (std::size_t i = 0; i < instances.size(); ++i) {
        const std::string path = queryPath + ".instances[" + std::to_string(i) + "]";
        const json& instance = instances[i];
        if (!instance.is_object()) fail(name, path, "is not an object");
        DocumentInstance read(member(instance, "class", json::value_t::string, name, path).get<std::string>());
        const json& properties = member(instance, "properties", json::value_t::array, name, path);
        for (std::size_t p = 0; p < properties.size(); ++p) {
            const std::string propertyPath = path + ".properties[" + std::to_string(p) + "]";
            const json& property = properties[p];
            if (!property.is_object()) fail(name, propertyPath, "is not an object");
            const std::string propertyName =
                member(property, "name", json::value_t::string, name, propertyPath).get<std::string>();
            const auto value = property.find("value");
            if (value == property.end()) fail(name, propertyPath, "has no \"value\"");
            // An object or a mixed array is refused here, so valueText meets only the kinds of
            // value it has a form for.
            if (!isPropertyValue(*value))
                fail(name, propertyPath + ".value", "is not a string, number, boolean, null or array of numbers");
            if (!read.add(propertyName, *value))
                fail(name, propertyPath + ".name", "\"" + propertyName + "\" is a property this instance has already");
        }
        out.push_back(std::move(read));
    }
    return out;
}

std::vector<DocumentTrouble> readDocumentTroubles(const json& doc, const std::string& name) {
    std::vector<DocumentTrouble> out;
    // A document without "problems" is fine, but "queries" is still required below.
    if (const auto problems = doc.find("problems"); problems != doc.end()) {
        if (!problems->is_array()) fail(name, "$.problems", "is not an array");
        for (std::size_t i = 0; i < problems->size(); ++i) {
            const std::string path = "$.problems[" + std::to_string(i) + "]";
            const json& problem = (*problems)[i];
            if (!problem.is_object()) fail(name, path, "is not an object");
            out.push_back({member(problem, "source", json::value_t::string, name, path).get<std::string>(),
                           member(problem, "reason", json::value_t::string, name, path).get<std::string>()});
        }
    }
    const json& queries = member(doc, "queries", json::value_t::array, name, "$");
    // Returns what was gathered so far where readTorvinDocument would throw, so an empty or
    // misshapen query list does not hide the sources that failed.
    if (queries.empty() || !queries.back().is_object()) return out;
    const auto error = queries.back().find("error");
    if (error == queries.back().end() || error->is_null()) return out;
    const std::string path = "$.queries[" + std::to_string(queries.size() - 1) + "].error";
    if (!error->is_object()) fail(name, path, "is not an object or null");
    const json& text = member(*error, "text", json::value_t::string, name, path);
    const auto status = error->find("status");
    // A status that is absent or not a number is left out, not refused. Text "timeout" with status
    // 5 gives "failed: timeout (status 5)".
    const std::string code =
        status != error->end() && status->is_number() ? " (status " + status->dump() + ")" : std::string();
    out.push_back({"the query", "failed: " + text.get<std::string>() + code});
    return out;
}

std::string valueText(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    // Null and the empty string give the same text, so two values that differ can read alike;
    // compare the JSON values, not these texts.
    if (value.is_null()) return "";
    // As torvin's table and MOF write a list: "{10, 11}".
    if (value.is_array()) {
        std::string text = "{";
        for (const json& element : value) {
            // More than the opening brace means an element is already there: [10, 11] grows from
            // "{" to "{10" to "{10, 11}", and an empty list gives "{}".
            if (text.size() > 1) text.append(", ");
            text.append(element.dump());
        }
        return text + "}";
    }
    // The replace handler puts a substitute character for invalid UTF-8, where the default would
    // throw.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace torvin::cli
