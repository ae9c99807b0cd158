/*
 * Turns the query runs and the log into one JSON document, built whole in memory before it is
 * written. Ordered objects keep their keys in the order of assignment here. Properties become an
 * array of name, type and value objects, so their delivery order and a repeated name both survive.
 */
#include "JsonOutput.h"

#include <nlohmann/json.hpp>

namespace torvin::cli {

using nlohmann::ordered_json;
using NVeltroTorvin20::ECIMType;
using NVeltroTorvin20::TCIMValue;

namespace {

ordered_json valueJson(const TCIMValue& value) {
    switch (value.GetType()) {
        // The integer types share one unsigned getter and go out as JSON numbers; a type without a
        // case here, such as a datetime, falls to the default and becomes a string.
        case ECIMType::UInt8:
        case ECIMType::UInt16:
        case ECIMType::UInt64: return value.GetUnsigned();
        case ECIMType::Boolean: return value.GetBoolean();
        case ECIMType::Null: return nullptr;
        default: return value.ToString();
    }
}

}  // namespace

void writeJson(std::ostream& out, const std::vector<QueryRun>& runs, const std::vector<core::LogEntry>& log) {
    ordered_json doc;
    doc["queries"] = ordered_json::array();
    for (const QueryRun& run : runs) {
        ordered_json q;
        q["classes"] = run.classes;
        q["instances"] = ordered_json::array();
        for (const DeliveredInstance& instance : run.instances) {
            ordered_json properties = ordered_json::array();
            for (const auto& [name, value] : instance.properties) {
                properties.push_back({{"name", name}, {"type", NVeltroTorvin20::cimTypeName(value.GetType())},
                                      {"value", valueJson(value)}});
            }
            q["instances"].push_back({{"class", instance.className}, {"properties", std::move(properties)}});
        }
        // The error key is present either way: null on success, an object on failure, whose status
        // is null when the failure carried no code. A failed run keeps the instances added above.
        if (run.error) {
            q["error"] = {{"status", run.error->status ? ordered_json(*run.error->status) : ordered_json(nullptr)},
                          {"text", run.error->text}};
        } else {
            q["error"] = nullptr;
        }
        doc["queries"].push_back(std::move(q));
    }
    doc["log"] = ordered_json::array();
    for (const core::LogEntry& entry : log) {
        doc["log"].push_back({{"channel", entry.channel}, {"severity", entry.severity}, {"text", entry.text}});
    }
    // Bytes that are not UTF-8 (SMBIOS and SP texts are raw bytes) become
    // U+FFFD rather than making the document unwritable.
    out << doc.dump(2, ' ', false, ordered_json::error_handler_t::replace) << '\n';
}

}  // namespace torvin::cli
