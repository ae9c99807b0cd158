#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "capture/CaptureSanitizer.h"
#include "capture/CaptureSummary.h"
#include "capture/FilePair.h"
#include "capture/SmbiosDumpImage.h"
#include "commands/Commands.h"
#include "live/HostName.h"
#include "live/LiveMachine.h"
#include "live/MachineTypeFromSmbios.h"
#include "live/SysfsAttribute.h"
#include "live/TapeDrives.h"
#include "live/UsbDevices.h"
#include "output/OutputPath.h"
#include "run/InstallLayout.h"
#include "run/PluginCalls.h"
#include "run/SourceProblems.h"
#include "run/VexaDefaultProblem.h"
#include "spdriver/SPLibrary.h"
#include "spdriver/Trace.h"
#include "spdriver/UnreadSources.h"
#include "torvincore/MachineSource.h"
#include "torvincore/ObjectManager.h"
#include "torvincore/PluginHost.h"
#include "torvincore/UnreadSourceListener.h"

namespace torvin::cli {

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using NVeltroTorvin20::ECIMType;

// server.json -> server.smbios.bin, beside it.
fs::path dumpPathFor(const fs::path& profile) {
    fs::path dump = profile;
    if (dump.extension() == ".json") dump.replace_extension();
    return dump.string() + ".smbios.bin";
}

// Today's date in UTC, yyyy-mm-dd.
std::string utcDate() {
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()));
    return date;
}

std::string defaultDescription(const CaptureOptions& options) {
    // A sanitized capture names no host: the name can tell whose machine it is.
    const std::string host = options.sanitize ? std::string("a machine") : hostName();
    std::string text = (host.empty() ? std::string("this machine") : host) + ", captured by torvin " + TORVIN_VERSION +
                       " on " + utcDate();
    if (!options.smbiosDump.empty()) text += ", SMBIOS from " + fs::path(options.smbiosDump).filename().string();
    return text;
}

ordered_json instancesJson(const std::vector<core::NeighbourInstance>& instances) {
    ordered_json list = ordered_json::array();
    for (const auto& instance : instances) {
        ordered_json object = ordered_json::object();
        for (const auto& [name, value] : instance) {
            switch (value.GetType()) {
                case ECIMType::Null: break;
                case ECIMType::UInt8:
                case ECIMType::UInt16:
                case ECIMType::UInt32:
                case ECIMType::UInt64: object[name] = value.GetUnsigned(); break;
                case ECIMType::UInt16Array: object[name] = value.GetUInt16Array(); break;
                case ECIMType::Boolean: object[name] = value.GetBoolean(); break;
                default: object[name] = value.ToString();
            }
        }
        list.push_back(std::move(object));
    }
    return list;
}

std::string hexText(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char pair[4];
    for (const std::uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict,
        // GCC bug 105651) on a literal added to a temporary string.
        if (!text.empty()) text += ' ';
        text += pair;
    }
    return text;
}

// An IPMI request as the SP library's buffer lays it out (docs/ipmi.md): nine
// header bytes, byte 5 the count of data bytes after them. The caller's buffer
// holds whatever follows; a request that does not fit is kept whole.
std::vector<std::uint8_t> ipmiRequestBytes(const std::vector<std::uint8_t>& buffer) {
    constexpr std::size_t kHeader = 9, kDataCount = 5;
    if (buffer.size() < kHeader || kHeader + buffer[kDataCount] > buffer.size()) return buffer;
    return {buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(kHeader + buffer[kDataCount])};
}

struct IpmiExchange {
    std::vector<std::uint8_t> request, answer;
    bool answered;
};

// The IPMI requests the plug-in sent, each with what it got, as profile rules.
// A replay answers a request with the first rule that is a prefix of it, so a
// request that another one starts with comes after it; a request sent twice
// keeps its first answer.
ordered_json ipmiRules(const std::vector<torvin::spdriver::TraceEntry>& calls) {
    std::vector<IpmiExchange> exchanges;
    for (const auto& call : calls) {
        if (call.call != "sendIPMICommand" || call.data.empty()) continue;
        IpmiExchange exchange{ipmiRequestBytes(call.data), call.answer, call.result};
        const bool seen = std::any_of(exchanges.begin(), exchanges.end(),
                                      [&](const IpmiExchange& e) { return e.request == exchange.request; });
        if (!seen) exchanges.push_back(std::move(exchange));
    }
    std::stable_sort(exchanges.begin(), exchanges.end(),
                     [](const IpmiExchange& a, const IpmiExchange& b) { return a.request.size() > b.request.size(); });
    ordered_json rules = ordered_json::array();
    for (const IpmiExchange& e : exchanges) {
        ordered_json rule{{"request", hexText(e.request)}};
        if (e.answered) {
            rule["response"] = hexText(e.answer);
        } else {
            rule["ok"] = false;
        }
        rules.push_back(std::move(rule));
    }
    return rules;
}

// The plug-in's own query on this machine, once: what its SP library calls
// got is in the trace afterwards. Empty (and a message) when it cannot be
// loaded.
std::optional<QueryAnswer> runPluginOnce() {
    QueryAnswer answer;
    try {
        const std::vector<LoadedPlugin> plugins = loadPlugins(findInstallLayout().defaultPlugins());
        const auto perPlugin = classesPerPlugin(plugins, {});
        for (std::size_t i = 0; i < plugins.size(); ++i) {
            QueryAnswer one = queryPlugin(plugins[i], perPlugin[i]);
            answer.instances.insert(answer.instances.end(), std::make_move_iterator(one.instances.begin()),
                                    std::make_move_iterator(one.instances.end()));
        }
    } catch (const std::exception& e) {
        std::cerr << "torvin: " << e.what() << '\n';
        core::releasePlugins();
        return std::nullopt;
    }
    core::releasePlugins();
    return answer;
}

// What the capture reads: the schema, the plug-in, torvin's own files, the
// dump, and sysfs.
RunInputs captureInputs(const CaptureOptions& options) {
    RunInputs inputs{schemaFiles(), {sysfsRoot()}};
    const std::vector<fs::path> program = programFiles();
    inputs.files.insert(inputs.files.end(), program.begin(), program.end());
    for (const std::string& plugin : findInstallLayout().defaultPlugins()) inputs.files.emplace_back(plugin);
    if (!options.smbiosDump.empty()) inputs.files.emplace_back(options.smbiosDump);
    return inputs;
}

// Why the profile or its dump must not be written: a refused name or, without
// --force, a file that exists; empty when both may be. Asked before the
// machine is read, and again when the files are put in place, where another
// run may have made them meanwhile.
std::string outputsRefusal(const CaptureOptions& options, const fs::path& profilePath, const fs::path& dumpPath) {
    const RunInputs inputs = captureInputs(options);
    for (const fs::path& file : {profilePath, dumpPath}) {
        const std::string refusal = outputRefusal(options.out.empty() ? std::string() : file.string(), inputs);
        if (!refusal.empty()) return "--out: " + refusal + "; nothing written";
        std::error_code ec;
        if (!options.force && fs::exists(file, ec)) return file.string() + " exists; give --force to replace it";
    }
    return {};
}

std::optional<fs::path> dumpOption(const CaptureOptions& options) {
    return options.smbiosDump.empty() ? std::nullopt : std::optional<fs::path>(options.smbiosDump);
}

// The machine's USB devices and tape drives; a tape drive that had to be
// skipped is a problem of the run.
void addSysfsNeighbours(NeighbourClasses& neighbours) {
    const fs::path sysfs = sysfsRoot();
    neighbours["VeltroSG_USBDevice"] = usbDeviceInstances(sysfs);
    DeviceScan tapeScan = tapeDriveInstances(sysfs);
    for (SourceProblem& skipped : tapeScan.skipped) reportSourceProblem(std::move(skipped));
    neighbours["VeltroSG_TapeDrive"] = std::move(tapeScan.instances);
}

// A Vexa version the plug-in delivered that is its default, not the card's:
// a capture reads this machine, whose IPMI is real.
void reportVexaDefault(const QueryAnswer& answer) {
    const std::optional<std::string> version = deliveredVexaVersion(answer);
    if (!version) return;
    NVeltroTorvin20::SPLibrary* library = NVeltroTorvin20::SPLibrary::GetSplibraryInstance(0);
    const bool ipmiDevice = library != nullptr && library->IsIPMIDriversPresent();
    if (auto problem = vexaDefaultProblem(*version, torvin::spdriver::trace(), ipmiDevice))
        reportSourceProblem(std::move(*problem));
}

// The machine as `torvin query --live` sees it, read in the same order: the
// BMC's FRU devices (where it has an IPMI device; a replay keeps the class
// absent otherwise), the plug-in's query, the USB devices and tape drives.
// What could not be read (a table read in part, an IPMI device or BMC that
// does not answer, FRU devices, tape drives, the Vexa card's version) is
// captured as it answered and becomes a problem of the run, told and
// recorded, so that the replay ends as the live run does. The exit code of a
// failure, or nullopt.
std::optional<int> readMachine(const CaptureOptions& options, NeighbourClasses& neighbours) {
    if (!loadSchema()) return kExitPluginFailed;
    useLiveMachine(dumpOption(options));
    const auto tell = [](const std::string& peer, const std::string& reason) {
        reportSourceProblem(SourceProblem{peer, reason});
    };
    torvin::spdriver::setUnreadSourceHandler(tell);
    core::setUnreadSourceListener(tell);
    core::setMachineProblemHandler(tell);
    if (auto frus = core::ObjectManager::instance().neighbourInstances("VeltroSG_IPMIFRU")) {
        neighbours["VeltroSG_IPMIFRU"] = std::move(*frus);
    }
    const std::optional<QueryAnswer> answer = runPluginOnce();
    if (answer) {
        addSysfsNeighbours(neighbours);
        reportVexaDefault(*answer);
    }
    torvin::spdriver::setUnreadSourceHandler(nullptr);
    core::setUnreadSourceListener(nullptr);
    core::setMachineProblemHandler(nullptr);
    if (!answer) return kExitPluginFailed;
    return std::nullopt;
}

ordered_json problemsJson(const std::vector<SourceProblem>& problems) {
    ordered_json list = ordered_json::array();
    for (const SourceProblem& p : problems) list.push_back({{"source", p.source}, {"reason", p.reason}});
    return list;
}

// A file's bytes as a profile holds them: the text where every byte is
// printable ASCII or a line end or tab, else {"hex": ...}.
ordered_json fileJson(const core::RecordedFile& file) {
    if (file.error) return {{"error", *file.error}};
    const bool text = std::all_of(file.bytes.begin(), file.bytes.end(), [](char c) {
        return (c >= 0x20 && c < 0x7F) || c == '\n' || c == '\t';
    });
    if (text) return file.bytes;
    return {{"hex", hexText(std::vector<std::uint8_t>(file.bytes.begin(), file.bytes.end()))}};
}

// What the plug-ins read of the machine's files and network drivers, for
// the replay; empty where they read nothing.
ordered_json machineJson(const core::MachineRecord& machine) {
    ordered_json section = ordered_json::object();
    for (const auto& [path, file] : machine.files) section["files"][path] = fileJson(file);
    for (const auto& [path, folder] : machine.folders) {
        section["folders"][path] = folder.error ? ordered_json{{"error", *folder.error}} : ordered_json(folder.names);
    }
    for (const auto& [name, driver] : machine.netDrivers) {
        ordered_json& entry = section["netDrivers"][name];
        if (driver.error) {
            entry = {{"error", *driver.error}};
        } else {
            entry = {{"driver", driver.driver}, {"version", driver.version},
                     {"firmwareVersion", driver.firmwareVersion}, {"busInfo", driver.busInfo}};
        }
    }
    return section;
}

ordered_json profileJson(const CaptureOptions& options, const std::vector<torvin::smbios::RawStructure>& structures,
                         const fs::path& dumpPath, const NeighbourClasses& neighbours,
                         const core::MachineRecord& machine, const std::vector<SourceProblem>& unread) {
    NVeltroTorvin20::SPLibrary* library = NVeltroTorvin20::SPLibrary::GetSplibraryInstance(0);
    ordered_json profile;
    profile["format"] = 1;
    profile["description"] = options.description.empty() ? defaultDescription(options) : options.description;
    profile["machineType"] =
        machineTypeFromSmbios(std::vector<torvin::smbios::StructureView>(structures.begin(), structures.end()));
    profile["smbios"] = {{"dump", dumpPath.filename().string()}};
    profile["sp"] = {{"kind", "none"},
                     {"bmc", library != nullptr && library->IsBMCMachine()},
                     {"ipmiDrivers", library != nullptr && library->IsIPMIDriversPresent()}};
    if (ordered_json rules = ipmiRules(torvin::spdriver::trace()); !rules.empty())
        profile["sp"]["ipmi"] = std::move(rules);
    for (const char* name : {"VeltroSG_USBDevice", "VeltroSG_TapeDrive", "VeltroSG_IPMIFRU"}) {
        if (const auto found = neighbours.find(name); found != neighbours.end()) {
            profile["host"]["classes"][name] = instancesJson(found->second);
        }
    }
    if (ordered_json section = machineJson(machine); !section.empty()) profile["machine"] = std::move(section);
    if (!unread.empty()) profile["problems"] = problemsJson(unread);
    return profile;
}

// The dump and the profile put in place together, the dump first: a profile
// is never left naming a dump that is not there. The exit code of a failure,
// or nullopt.
std::optional<int> placeCapture(const CaptureOptions& options, const fs::path& profilePath, const fs::path& dumpPath,
                                const std::vector<std::uint8_t>& image, const ordered_json& profile) {
    const PlacedFiles placed =
        writeTogether({{dumpPath, std::string(image.begin(), image.end())},
                       {profilePath, profile.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n"}},
                      options.force);
    if (placed.outcome == PlacedFiles::Outcome::Exists) {
        std::cerr << "torvin: " << placed.problem << "; give --force to replace it\n";
        return kExitUsage;
    }
    if (placed.outcome == PlacedFiles::Outcome::Failed) {
        std::cerr << "torvin: " << placed.problem << '\n';
        return kExitWriteFailed;
    }
    return std::nullopt;
}

// The line that says what the capture holds.
void writeCaptureSummary(std::ostream& out, const CaptureOptions& options, const fs::path& profilePath,
                         const fs::path& dumpPath, std::size_t structureCount, const NeighbourClasses& neighbours,
                         const ordered_json& profile) {
    CaptureCounts counts;
    counts.structures = structureCount;
    counts.usbDevices = neighbours.at("VeltroSG_USBDevice").size();
    counts.tapeDrives = neighbours.at("VeltroSG_TapeDrive").size();
    if (const auto frus = neighbours.find("VeltroSG_IPMIFRU"); frus != neighbours.end()) {
        counts.fruDevices = frus->second.size();
    }
    if (profile["sp"].contains("ipmi")) counts.ipmiAnswers = profile["sp"]["ipmi"].size();
    if (profile.contains("machine") && profile["machine"].contains("files")) {
        counts.machineFiles = profile["machine"]["files"].size();
    }
    counts.sanitized = options.sanitize;
    out << captureSummary(profilePath.string(), dumpPath.string(), counts);
}

}  // namespace

int runCapture(const CaptureOptions& options) {
    const fs::path profilePath = options.out;
    const fs::path dumpPath = dumpPathFor(profilePath);
    if (const std::string refusal = outputsRefusal(options, profilePath, dumpPath); !refusal.empty()) {
        std::cerr << "torvin: " << refusal << '\n';
        return kExitUsage;
    }

    const torvin::smbios::Source source = liveSmbiosSource(dumpOption(options));
    std::string problem;
    const auto structures = torvin::smbios::readAllStructures(source, problem);
    if (structures.empty()) {
        std::cerr << "torvin: no SMBIOS table to capture: " << problem
                  << (options.smbiosDump.empty() ? " (reading it from sysfs takes root)" : "") << '\n';
        return kExitQueryFailed;
    }

    NeighbourClasses neighbours;
    if (const std::optional<int> failed = readMachine(options, neighbours)) return *failed;
    const std::vector<SourceProblem> unread = sourceProblems();
    std::vector<torvin::smbios::RawStructure> table = structures;
    core::MachineRecord machine = core::liveMachineReads();
    if (options.sanitize) {
        CaptureSanitizer sanitizer;
        sanitizer.sanitize(table, neighbours);
        sanitizer.sanitize(machine);
    }
    const ordered_json profile = profileJson(options, structures, dumpPath, neighbours, machine, unread);

    const auto image = dumpBinImage(table, smbiosVersionOf(source));
    if (const std::optional<int> failed = placeCapture(options, profilePath, dumpPath, image, profile)) return *failed;
    writeCaptureSummary(std::cout, options, profilePath, dumpPath, structures.size(), neighbours, profile);
    writeSourceProblemLines(std::cerr, unread);
    return unread.empty() ? kExitOk : kExitSourceUnread;
}

}  // namespace torvin::cli
