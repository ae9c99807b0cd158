#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>

#include "bytes/AnswerBytes.h"
#include "plugin/Nodes.h"
#include "plugin/SPFirmwareRecord.h"
#include "plugin/SPFirmwareVpd.h"
#include "sp/SpCommands.h"

namespace spfirmwarevpd {
namespace {

// Sends the layout's command to one node, once more at once when the first
// send fails.
bool sendLayoutCommand(SPLibrary& library, const DotCommandLayout& layout, int node,
                       std::array<std::uint8_t, kAnswerSize>& answer) {
    return sendDotCommand(library, layout.path, {}, node, answer) ||
           sendDotCommand(library, layout.path, {}, node, answer);
}

// Messages logged for every path element, field or layout. The host's
// logger takes a std::string: kept as strings, they cost no new string per
// message, which would add 4 to 7% to a firmware-only collection run
// (docs/performance.md).
const std::string kReadingMessage = " reading dotcommand ";
const std::string kParsingMessage = "spfirmwarevpd::getSPFirmwareVpd parsing for data type, length , description";
const std::string kSentMessage = "sent dotcommand to sp driver";
const std::string kStartingMessage = " starting to read data types of dotcommand ";
const std::string kRetryMessage = " cmd failed..trying again.. ";

void logPath(const DotCommandLayout& layout) {
    std::string joined;
    for (std::uint8_t element : layout.path) {
        SPFirmwareVpd::log(3, kReadingMessage);
        SPFirmwareVpd::log(3, std::to_string(element));
        joined += std::to_string(element);
    }
    SPFirmwareVpd::log(3, "dotcommand ");
    SPFirmwareVpd::log(3, joined);
}

std::string decodeDate(SPFirmwareVpd& plugin, const std::string& text) {
    if (text.empty()) return text;
    TCIMDateTime date;
    unsigned status = kStatusOk;
    plugin.setDateTimeProperty(status, InstancePtr(), "BuildDate", text, &date, true);
    if (status == kStatusFailed) SPFirmwareVpd::log(0, "failed to create CIMDateTime");
    return date.ToString();
}

// Cuts one answer into the record of its layout. closedByEntry: a table entry
// follows the layout and was looked at as a field too.
SPFirmwareRecord decodeAnswer(SPFirmwareVpd& plugin, const DotCommandLayout& layout, int node,
                              std::span<const std::uint8_t> answer, bool closedByEntry) {
    SPFirmwareRecord record{layout.className, {}};
    // Room for the layout's fields and the values every record carries.
    record.values.reserve(layout.fields.size() + 5);
    // The first value recorded under a name wins.
    const auto recordValue = [&record](const std::string& name, std::string value) {
        record.values.try_emplace(name, std::move(value));
    };
    if (contains(layout.className, plugin.classNames[kDiagnosticVPD])) recordValue("Version", "");
    recordValue("TargetOperatingSystem", "");
    recordValue("SoftwareElementState", "");
    recordValue("SourceNode", std::to_string(node + 1));
    recordValue("SoftwareElementID", std::to_string(node + 1));

    const bool isHardwareLevel = contains(layout.className, plugin.classNames[kHardwareRevisionLevel]);
    std::int64_t offset = 0;
    for (const FieldDescriptor& field : layout.fields) {
        SPFirmwareVpd::log(3, kParsingMessage);
        if (field.kind == 'a') {
            const std::string text = answerText(answer, offset, field.length);
            recordValue(field.name, contains(field.name, "BuildDate") ? decodeDate(plugin, text) : text);
        } else if (field.kind == 'b') {
            const std::string number = field.length > 0 ? std::to_string(answerByte(answer, offset)) : "0";
            recordValue(field.name, number);
            if (isHardwareLevel && contains(field.name, "Hardwarelevel")) recordValue("Version", number);
        }
        // Lengths come from the table and are not trusted: a negative one
        // covers no bytes, and past the buffer every byte reads as zero.
        offset = std::min<std::int64_t>(offset + std::max(field.length, 0), kAnswerSize);
    }
    if (closedByEntry) SPFirmwareVpd::log(3, kParsingMessage);
    return record;
}

}  // namespace

std::vector<SPFirmwareRecord> SPFirmwareVpd::readSPFirmwareVpd(SPLibrary& library) {
    std::vector<SPFirmwareRecord> records;
    const int nodes = spNodeCount(library);
    if (nodes <= 0) return records;
    // Parsed once for all nodes: a failed command then leaves the next
    // layout's path and class intact instead of shifting the table reading.
    const std::vector<DotCommandLayout> layouts = parseLayouts(layoutStrings);
    std::array<std::uint8_t, kAnswerSize> answer{};

    for (int node = 0; node < nodes; ++node) {
        if (layoutStrings.empty()) {
            log(0, "Failed to get sp commands!");
            continue;
        }
        log(3, kStartingMessage);
        log(3, layoutStrings.front());
        for (std::size_t l = 0; l < layouts.size(); ++l) {
            const DotCommandLayout& layout = layouts[l];
            // A head without path or class cannot name a command worth sending.
            if (layout.path.empty() || layout.className.empty()) continue;
            logPath(layout);
            if (!sendLayoutCommand(library, layout, node, answer)) {
                log(1, kRetryMessage);
                continue;
            }
            log(3, " memset data ");
            log(3, kSentMessage);
            records.push_back(decodeAnswer(*this, layout, node, answer, l + 1 < layouts.size()));
        }
    }
    return records;
}

}  // namespace spfirmwarevpd
