/*
 * Turns delivered instances into Prometheus info series, whose labels carry the facts and whose
 * value is 1. Each instance is sorted into one of four metrics as it arrives, reduced to its
 * identity and label values, and packed into a single string. Writing unpacks these metric by
 * metric, drops the classes that a problem names, numbers series that would otherwise share
 * labels, and ends with the problems and the figures for the whole collection.
 */
#include "output/PrometheusOutput.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "run/InstanceIdentity.h"
#include "text/Utf8Text.h"

namespace torvin::cli {

namespace {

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

// The first property of that name counts, even if its text is empty; only a missing one gives no
// value.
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

void writeHeader(std::ostream& out, const char* metric, const char* help) {
    out << "# HELP " << metric << ' ' << help << "\n# TYPE " << metric << " gauge\n";
}

// One info metric: which instances it has and the label each of the
// instance's properties gives (the first property the instance has).
struct InfoMetric {
    const char* name;
    const char* help;
    // Each label comes with the properties that can fill it, in order of preference.
    std::vector<std::pair<const char*, std::vector<const char*>>> labels;
};

// A version label takes Version where the instance has it, and VersionString only where it does
// not.
const InfoMetric kFirmware{
    "torvin_firmware_info",
    "Firmware torvin found: one series per element, labelled with its version.",
    {{"version", {"Version", "VersionString"}}, {"build", {"BuildNumber"}}, {"manufacturer", {"Manufacturer"}}}};
const InfoMetric kVpd{"torvin_vpd_info",
                      "Field-replaceable parts torvin found: one series per part, labelled with its numbers.",
                      {{"part_number", {"PartNumber"}},
                       {"fru_number", {"FRUNumber"}},
                       {"serial_number", {"SerialNumber"}},
                       {"vendor", {"Vendor"}},
                       {"revision_level", {"RevisionLevel"}}}};
const InfoMetric kFru{"torvin_fru_info",
                      "FRU devices the BMC holds: one series per device, labelled with its maker and numbers.",
                      {{"manufacturer", {"Manufacturer"}},
                       {"product", {"ProductName"}},
                       {"part_number", {"PartNumber"}},
                       {"serial_number", {"SerialNumber"}}}};
const InfoMetric kDevice{"torvin_device_info",
                         "Devices torvin found that carry no version (USB devices, tape drives, systems).",
                         {{"description", {"Description"}}, {"manufacturer", {"Manufacturer"}}}};

// The order is fixed: metricOf returns positions in this array, and byMetric_ has its slots in the
// same order.
const InfoMetric* const kMetrics[] = {&kFirmware, &kVpd, &kFru, &kDevice};

// The class tests come first, so a VeltroSG_Vpd or VeltroSG_IPMIFRU instance goes to its own
// metric even when it has a Version property.
std::size_t metricOf(const DeliveredInstance& instance) {
    if (instance.className == "VeltroSG_Vpd") return 1;
    if (instance.className == "VeltroSG_IPMIFRU") return 2;
    if (textOf(instance, "Version") || textOf(instance, "VersionString")) return 0;
    return 3;
}

// The labels of every series: the identity `diff` matches by, then `id`,
// which tells apart instances of one identity and stays the same from run
// to run (a device ID, a serial number, a slot, else the place in order
// among them), then the metric's own. Every label of a metric is written on
// every series, empty where the instance has no such property.
class SeriesLabels {
public:
    // Makes `id` unique by counting how often the same identity and distinguishing text have come
    // by. Two instances with the text SN7 get SN7 and SN7#2; with no text they get 1 and 2. The
    // numbers follow the order of the calls, so series must be passed in delivery order.
    Labels of(const PrometheusRun::Series& series, const InfoMetric& metric) {
        std::string id = series.distinguishing;
        const std::size_t nth = ++seen_[{series.identity, id}];
        if (id.empty()) {
            id = std::to_string(nth);
        } else if (nth > 1) {
            id += '#';  // not "#" + text: GCC 12 -O3 takes that for an overlapping copy
            id += std::to_string(nth);
        }
        Labels labels{{"class", series.identity.className},
                      {"node", series.identity.node},
                      {"name", series.identity.name},
                      {"id", id}};
        // Pairs by position: values[i] belongs to labels[i], which holds because add pushes one
        // value per label, found or not.
        for (std::size_t i = 0; i < metric.labels.size(); ++i) labels.emplace_back(metric.labels[i].first, series.values[i]);
        return labels;
    }

private:
    // One object serves all metrics of a write, so the count for an identity runs on from one
    // metric to the next.
    std::map<std::pair<InstanceIdentity, std::string>, std::size_t> seen_;
};

}  // namespace

std::string PrometheusRun::packed(const Series& series) {
    // Pointers to the four leading fields let the size pass and the append pass walk the same list
    // without copying a string.
    const std::initializer_list<const std::string*> identity{&series.identity.className, &series.identity.node,
                                                             &series.identity.name, &series.distinguishing};
    std::size_t size = 0;
    for (const std::string* field : identity) size += sizeof(std::uint32_t) + field->size();
    for (const std::string& field : series.values) size += sizeof(std::uint32_t) + field.size();
    std::string out;
    // The exact size is reserved so that the text is allocated once. A field of three bytes takes
    // seven, four for its length and three for itself.
    out.reserve(size);
    const auto append = [&out](const std::string& field) {
        const auto length = static_cast<std::uint32_t>(field.size());
        // The length is stored in the machine's own byte order, which is enough because the text
        // is read back only by unpacked in the same process.
        out.append(reinterpret_cast<const char*>(&length), sizeof length).append(field);
    };
    for (const std::string* field : identity) append(*field);
    for (const std::string& field : series.values) append(field);
    return out;
}

// The packed text does not say how many values follow the four leading fields, so `values` must be
// the label count of the metric it was packed for.
PrometheusRun::Series PrometheusRun::unpacked(const std::string& packed, std::size_t values) {
    std::size_t at = 0;
    const auto next = [&] {
        std::uint32_t length = 0;
        std::memcpy(&length, packed.data() + at, sizeof length);
        at += sizeof length;
        std::string field = packed.substr(at, length);
        at += length;
        return field;
    };
    Series series;
    // One call per statement fixes the order of reading, which must be the order packed wrote the
    // fields in.
    series.identity.className = next();
    series.identity.node = next();
    series.identity.name = next();
    series.distinguishing = next();
    for (std::size_t i = 0; i < values; ++i) series.values.push_back(next());
    return series;
}

void PrometheusRun::add(const DeliveredInstance& instance) {
    const std::size_t metric = metricOf(instance);
    // The identity helpers read the instance only through this lookup by property name.
    const auto text = [&](const std::string& property) { return textOf(instance, property); };
    Series series{identityOf(instance.className, text), distinguishingText(text), {}};
    for (const auto& [label, properties] : kMetrics[metric]->labels) {
        std::string value;
        for (const char* property : properties) {
            // The search stops at the first property present, even one with empty text, and does
            // not go on to the next name.
            if (auto found = textOf(instance, property)) {
                value = std::move(*found);
                break;
            }
        }
        // Pushed even when no property was found, since a skipped value would move every later one
        // under the wrong label.
        series.values.push_back(std::move(value));
    }
    byMetric_[metric].push_back(packed(series));
}

void PrometheusRun::write(std::ostream& out, bool aQueryFailed, const std::vector<SourceProblem>& problems,
                          double collectionSeconds) const {
    // Classes a problem names as its source: what the run delivered of them
    // is a stand-in (a plug-in's default for a value it could not read), and
    // is written as the problem, never as a series of its own.
    std::set<std::string> leftOut;
    for (const SourceProblem& problem : problems) leftOut.insert(problem.source);
    SeriesLabels labels;
    for (std::size_t metric = 0; metric < byMetric_.size(); ++metric) {
        // These headers are written even when the metric has no series, unlike that of
        // torvin_problem below.
        writeHeader(out, kMetrics[metric]->name, kMetrics[metric]->help);
        for (const std::string& kept : byMetric_[metric]) {
            // Series are unpacked one at a time, so the full set is not held in its larger form.
            const Series series = unpacked(kept, kMetrics[metric]->labels.size());
            // Skipped before labels.of is called, so that a series left out does not use up a
            // number.
            if (leftOut.count(series.identity.className) != 0) continue;
            writeSeries(out, kMetrics[metric]->name, labels.of(series, *kMetrics[metric]));
        }
    }
    if (!problems.empty()) {
        writeHeader(out, "torvin_problem",
                    "A source torvin could not read, or a value it could not read and left out: one series each.");
        for (const SourceProblem& problem : problems) {
            writeSeries(out, "torvin_problem", {{"source", problem.source}, {"reason", problem.reason}});
        }
    }

    std::array<char, 32> seconds{};
    std::snprintf(seconds.data(), seconds.size(), "%.6f", collectionSeconds);
    // A problem alone makes the run unsuccessful, even when all its queries succeeded.
    const bool success = !aQueryFailed && problems.empty();
    writeHeader(out, "torvin_collection_seconds", "Seconds torvin took to read its source and run the query.");
    out << "torvin_collection_seconds " << seconds.data() << '\n';
    writeHeader(out, "torvin_collection_success",
                "1 when every query of the run succeeded and every source was read, else 0.");
    out << "torvin_collection_success " << (success ? 1 : 0) << '\n';
    writeHeader(out, "torvin_problems", "How many sources or values torvin could not read in the run.");
    out << "torvin_problems " << problems.size() << '\n';
}

// For a run already complete in memory; it goes through the same add and write as one delivered
// piece by piece.
void writePrometheus(std::ostream& out, const QueryAnswer& run, bool aQueryFailed,
                     const std::vector<SourceProblem>& problems, double collectionSeconds) {
    PrometheusRun series;
    for (const DeliveredInstance& instance : run.instances) series.add(instance);
    series.write(out, aQueryFailed, problems, collectionSeconds);
}

}  // namespace torvin::cli
