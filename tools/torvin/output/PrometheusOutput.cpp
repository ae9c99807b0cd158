#include "output/PrometheusOutput.h"

#include <array>
#include <cstdio>
#include <optional>
#include <utility>

#include "run/InstanceIdentity.h"
#include "text/Utf8Text.h"

namespace torvin::cli {

namespace {

constexpr const char* kVpdClass = "VeltroSG_Vpd";

// The three characters the text format escapes in a label value.
std::string labelValue(const std::string& bytes) {
    std::string out;
    for (const char c : validUtf8(bytes)) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            default: out += c;
        }
    }
    return out;
}

std::optional<std::string> textOf(const DeliveredInstance& instance, const std::string& property) {
    for (const auto& [name, value] : instance.properties) {
        if (name == property) return value.ToString();
    }
    return std::nullopt;
}

using Labels = std::vector<std::pair<const char*, std::string>>;

void writeSeries(std::ostream& out, const char* metric, const Labels& labels) {
    out << metric << '{';
    for (std::size_t i = 0; i < labels.size(); ++i) {
        out << (i == 0 ? "" : ",") << labels[i].first << "=\"" << labelValue(labels[i].second) << '"';
    }
    out << "} 1\n";
}

Labels identityLabels(const DeliveredInstance& instance) {
    const InstanceIdentity id =
        identityOf(instance.className, [&](const std::string& property) { return textOf(instance, property); });
    return {{"class", id.className}, {"node", id.node}, {"name", id.name}};
}

// Every label of a metric is written on every series, empty when the
// instance has no such property, so that each metric has one label set.
Labels withProperties(const DeliveredInstance& instance,
                      std::initializer_list<std::pair<const char*, const char*>> labelsOfProperties) {
    Labels labels = identityLabels(instance);
    for (const auto& [label, property] : labelsOfProperties) {
        labels.emplace_back(label, textOf(instance, property).value_or(""));
    }
    return labels;
}

void writeHeader(std::ostream& out, const char* metric, const char* help) {
    out << "# HELP " << metric << ' ' << help << "\n# TYPE " << metric << " gauge\n";
}

}  // namespace

void writePrometheus(std::ostream& out, const QueryRun& run, bool aQueryFailed, const std::vector<RunProblem>& problems,
                     double collectionSeconds) {
    writeHeader(out, "torvin_firmware_info",
                "Firmware torvin found: one series per element, labelled with its version.");
    for (const DeliveredInstance& instance : run.instances) {
        if (instance.className == kVpdClass) continue;
        writeSeries(
            out, "torvin_firmware_info",
            withProperties(instance,
                           {{"version", "Version"}, {"build", "BuildNumber"}, {"manufacturer", "Manufacturer"}}));
    }
    writeHeader(out, "torvin_vpd_info",
                "Field-replaceable parts torvin found: one series per part, labelled with its numbers.");
    for (const DeliveredInstance& instance : run.instances) {
        if (instance.className != kVpdClass) continue;
        writeSeries(out, "torvin_vpd_info",
                    withProperties(instance, {{"part_number", "PartNumber"},
                                              {"fru_number", "FRUNumber"},
                                              {"serial_number", "SerialNumber"},
                                              {"vendor", "Vendor"},
                                              {"revision_level", "RevisionLevel"}}));
    }

    std::array<char, 32> seconds{};
    std::snprintf(seconds.data(), seconds.size(), "%.6f", collectionSeconds);
    const bool success = !aQueryFailed && problems.empty();
    writeHeader(out, "torvin_collection_seconds", "Seconds torvin took to read its source and run the query.");
    out << "torvin_collection_seconds " << seconds.data() << '\n';
    writeHeader(out, "torvin_collection_success",
                "1 when every query of the run succeeded and every source was read, else 0.");
    out << "torvin_collection_success " << (success ? 1 : 0) << '\n';
}

}  // namespace torvin::cli
