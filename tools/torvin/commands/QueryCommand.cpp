#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <utility>

#include "commands/BmcOptions.h"
#include "commands/Commands.h"
#include "live/LiveMachine.h"
#include "live/SysfsAttribute.h"
#include "output/LogOutput.h"
#include "output/OutputPath.h"
#include "output/ProgressLine.h"
#include "output/QueryOutput.h"
#include "output/TerminalEscapes.h"
#include "profile/Profile.h"
#include "run/InstallLayout.h"
#include "run/PluginCalls.h"
#include "run/SourceDescription.h"
#include "run/SourceProblems.h"
#include "run/VexaDefaultProblem.h"
#include "schema/BuiltinSchema.h"
#include "schema/ClassNames.h"
#include "spdriver/BmcConnection.h"
#include "spdriver/SPLibrary.h"
#include "spdriver/Trace.h"
#include "spdriver/UnreadSources.h"
#include "text/EscapedText.h"
#include "torvin/TTorvinException.h"
#include "torvincore/MachineSource.h"
#include "torvincore/ObjectManager.h"
#include "torvincore/PluginHost.h"
#include "torvincore/UnreadSourceListener.h"

namespace torvin::cli {

namespace {

// The folder TORVIN_SCHEMA_DIR names, whose MOF files replace the built-in
// schema; none when it is unset or empty.
std::optional<std::filesystem::path> userSchemaFolder() {
    const char* folder = std::getenv("TORVIN_SCHEMA_DIR");
    if (folder == nullptr || *folder == '\0') return std::nullopt;
    return std::filesystem::path(folder);
}

}  // namespace

std::vector<std::filesystem::path> schemaFiles() {
    std::vector<std::filesystem::path> files;
    const std::optional<std::filesystem::path> folder = userSchemaFolder();
    if (!folder) return files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
        files.push_back(it->path());
    }
    return files;
}

bool loadSchema() {
    const std::optional<std::filesystem::path> folder = userSchemaFolder();
    if (!folder) {
        core::ObjectManager::instance().setSchema(builtinSchema());
        return true;
    }
    try {
        core::Schema schema;
        schema.addDirectory(*folder);
        core::ObjectManager::instance().setSchema(std::move(schema));
        return true;
    } catch (const core::SchemaError& e) {
        std::cerr << "torvin: cannot read the class schema: " << e.what() << '\n';
        return false;
    }
}

namespace {

// The classes the host answers itself: the neighbour classes asked for, which
// no plug-in serves.
std::vector<std::string> neighbourClasses(const std::vector<std::string>& requested) {
    const core::Schema& schema = core::ObjectManager::instance().schema();
    std::vector<std::string> out;
    for (const std::string& name : requested) {
        const core::ClassDecl* decl = schema.find(name);
        if (decl != nullptr && decl->provider.empty()) out.push_back(name);
    }
    return out;
}

// What the host's own providers (the profile, the live machine, the BMC)
// hold of the neighbour classes asked for, each instance to `deliver`; a
// class absent here has none.
void runOnHost(const std::vector<std::string>& classes, AnswerSink& deliver) {
    for (const std::string& name : classes) {
        for (auto& properties : core::ObjectManager::instance().neighbourInstances(name).value_or(
                 std::vector<core::NeighbourInstance>{})) {
            deliver.instance(DeliveredInstance{name, std::move(properties)});
        }
    }
}

// The plug-in hands the machine's parts to the FRU class, and delivers no VPD
// of them, where IPMI drivers run on a BMC machine or where that class holds
// instances (its FRU check). The FRU class is then part of the default
// answer, so that the parts do not vanish from it.
std::vector<std::string> defaultNeighbourClasses() {
    const auto frus = core::ObjectManager::instance().neighbourInstances("VeltroSG_IPMIFRU");
    NVeltroTorvin20::SPLibrary* library = NVeltroTorvin20::SPLibrary::GetSplibraryInstance(0);
    if (!frus || library == nullptr) return {};
    const bool bmcWithDrivers = library->IsIPMIDriversPresent() && library->IsBMCMachine();
    if (!bmcWithDrivers && frus->empty()) return {};
    return {"VeltroSG_IPMIFRU"};
}

}  // namespace

namespace {

// The classes typed on the command line as declared names, each once (a
// class named by name and by alias is asked for once); nullopt, and the
// nearest name on standard error, when one names no class.
std::optional<std::vector<std::string>> requestedClasses(const std::vector<std::string>& typed) {
    const core::Schema& schema = core::ObjectManager::instance().schema();
    std::vector<std::string> requested;
    for (const std::string& text : typed) {
        const std::optional<std::string> name = resolveClassName(schema, text);
        if (!name) {
            const std::string nearest = nearestClassName(schema, text);
            const std::string alias = classAlias(schema, nearest);
            std::cerr << "torvin: query: no class is named \"" << escapedText(text) << "\"; the nearest is " << nearest
                      << (alias.empty() ? "" : " (" + alias + ")") << ". The classes:\n";
            writeClassList(std::cerr);
            return std::nullopt;
        }
        if (std::find(requested.begin(), requested.end(), *name) == requested.end()) requested.push_back(*name);
    }
    return requested;
}

// What a query reads: the plug-ins, this machine (with or without a dump) or
// a profile, and every file and folder among them, which no output may
// replace.
struct QueryInputs {
    std::vector<std::string> libraries;
    bool live = false;
    std::optional<std::filesystem::path> dump;
    std::optional<profile::ServerProfile> simulated;
    std::string profileFile;
    RunInputs read;
};

// The shipped plug-ins a query loads when none is named: every one for every
// class; for the classes asked for, the first, which rejects a class no
// plug-in serves, and each other that serves one of them. A plug-in's load
// is a tenth of a dump query's CPU time.
std::vector<std::string> defaultPluginsFor(const InstallLayout& layout, const std::vector<std::string>& requested) {
    const core::Schema& schema = core::ObjectManager::instance().schema();
    std::vector<std::string> libraries;
    for (ShippedPlugin& plugin : layout.shippedPlugins()) {
        const bool serves = std::any_of(requested.begin(), requested.end(), [&](const std::string& name) {
            const core::ClassDecl* decl = schema.find(name);
            return decl != nullptr && decl->provider == plugin.provider;
        });
        if (requested.empty() || libraries.empty() || serves) libraries.push_back(std::move(plugin.library));
    }
    return libraries;
}

// The inputs the options name; nullopt, with the reason on standard error,
// when the profile cannot be read.
std::optional<QueryInputs> queryInputs(const QueryOptions& options, const InstallLayout& layout,
                                       const std::vector<std::string>& requested) {
    QueryInputs inputs;
    inputs.libraries = options.plugins.empty() ? defaultPluginsFor(layout, requested) : options.plugins;
    inputs.read.files = schemaFiles();
    for (const std::string& library : options.plugins.empty() ? layout.defaultPlugins() : options.plugins) {
        inputs.read.files.emplace_back(library);
    }
    if (!options.bmcPasswordFile.empty()) inputs.read.files.emplace_back(options.bmcPasswordFile);

    // A run on no named source reads the machine it runs on, as dmidecode
    // does; --bmc alone keeps the sample profile for what is not IPMI.
    inputs.live = options.live || !options.smbiosDump.empty() || (options.profile.empty() && options.bmc.empty());
    if (!options.smbiosDump.empty()) {
        inputs.dump = options.smbiosDump;
        inputs.read.files.push_back(*inputs.dump);
    }
    // The SMBIOS table and the devices of a live machine are read from sysfs.
    if (inputs.live) inputs.read.folders.push_back(sysfsRoot());
    if (inputs.live) return inputs;
    inputs.profileFile = options.profile;
    if (inputs.profileFile.empty()) {
        inputs.profileFile = layout.defaultProfile().string();
        std::cerr << "torvin: no --profile given with --bmc; using the sample profile " << inputs.profileFile << '\n';
    }
    try {
        inputs.simulated = profile::loadProfile(inputs.profileFile);
    } catch (const profile::ProfileError& e) {
        std::cerr << "torvin: " << escapedText(e.what()) << '\n';
        return std::nullopt;
    }
    inputs.read.files.emplace_back(inputs.profileFile);
    if (const auto* file = std::get_if<torvin::smbios::DumpFile>(&inputs.simulated->smbios)) {
        inputs.read.files.push_back(file->path);
    }
    return inputs;
}

// The log the options ask for; null, with the reason on standard error, when
// --log names a file that must not be written (one of the run's inputs,
// torvin's own files among them) or cannot be opened. The file is appended
// to, never emptied, and compared with the inputs again once it is open.
std::unique_ptr<LogOutput> openLog(const QueryOptions& options, RunInputs inputs) {
    if (!options.logFile) return std::make_unique<LogOutput>(options.logLevel, -1, "");
    const std::string& name = *options.logFile;
    const std::vector<std::filesystem::path> program = programFiles();
    inputs.files.insert(inputs.files.end(), program.begin(), program.end());
    std::string refusal = outputRefusal(name, inputs);
    int fd = -1;
    if (refusal.empty()) {
        fd = openToAppend(name);
        if (fd < 0) {
            std::cerr << "torvin: " << name << ": cannot be written: " << std::strerror(errno) << '\n';
            return nullptr;
        }
        refusal = openedOutputRefusal(fd, name, inputs);
    }
    if (refusal.empty()) return std::make_unique<LogOutput>(options.logLevel, fd, name);
    if (fd >= 0) ::close(fd);
    std::cerr << "torvin: --log: " << refusal << "; nothing written\n";
    return nullptr;
}

// Points the libraries at the machine the inputs name and says which it is.
SourceDescription useQueryInputs(QueryInputs& inputs, const QueryOptions& options) {
    SourceDescription source;
    if (inputs.live) {
        useLiveMachine(inputs.dump);
#if defined(_WIN32)
        const std::string table = "GetSystemFirmwareTable('RSMB')";
#else
        const std::string table = (sysfsRoot() / "firmware" / "dmi" / "tables").string();
#endif
        source = describeSource(inputs.dump ? "dump" : "live", inputs.dump ? inputs.dump->string() : table, "");
    } else {
        // A capture's replay ends as the captured run did.
        for (profile::RecordedProblem& recorded : inputs.simulated->problems) {
            reportSourceProblem(SourceProblem{std::move(recorded.source), std::move(recorded.reason)});
        }
        // A dump the profile names is a file read as --smbios-dump reads
        // one: a dump cut short or broken is a problem of the run, not the
        // simulated server's behaviour.
        const auto* replayed = std::get_if<torvin::smbios::DumpFile>(&inputs.simulated->smbios);
        const std::optional<torvin::smbios::Source> dumpSource =
            replayed != nullptr ? std::optional<torvin::smbios::Source>(*replayed) : std::nullopt;
        profile::applyProfile(std::move(*inputs.simulated));
        if (dumpSource) tableTellingProblems(*dumpSource);
        source = describeSource("profile", inputs.profileFile, "");
    }
    if (!options.bmc.empty()) {
        source.kind = "bmc";
        source.host = options.bmc;
    }
    return source;
}

// Who answers which classes: each plug-in its share, the host the neighbour
// classes.
struct QueryPlan {
    std::vector<LoadedPlugin> plugins;
    std::vector<std::vector<std::string>> perPlugin;
    std::vector<std::string> onHost;
};

// One query: every plug-in asked for its classes, then the host for the
// neighbour classes, in one answer to `sink` as it is delivered; its error
// the first part's that failed.
void askOnce(const QueryPlan& plan, AnswerSink& sink) {
    std::vector<std::string> classes;
    for (const std::vector<std::string>& perPlugin : plan.perPlugin) {
        classes.insert(classes.end(), perPlugin.begin(), perPlugin.end());
    }
    classes.insert(classes.end(), plan.onHost.begin(), plan.onHost.end());
    sink.begin(classes);
    std::optional<QueryError> error;
    const InstanceHandler deliver = [&sink](const DeliveredInstance& instance) { sink.instance(instance); };
    for (std::size_t i = 0; i < plan.plugins.size(); ++i) {
        // Only neighbour classes asked for: no plug-in has anything to do.
        if (plan.perPlugin[i].empty() && (plan.plugins.size() > 1 || !plan.onHost.empty())) continue;
        std::optional<QueryError> failed = queryPlugin(plan.plugins[i], plan.perPlugin[i], deliver);
        if (failed && !error) error = std::move(failed);
    }
    if (!plan.onHost.empty()) runOnHost(plan.onHost, sink);
    sink.end(error);
}

// Passes a run on to the output, noting on the way the first Vexa version
// delivered and ending the progress line before the first instance is
// written, so that the two never share the terminal.
class WatchedRun : public AnswerSink {
public:
    WatchedRun(QueryOutput& output, std::optional<std::string>& vexa, std::function<void()> firstInstance)
        : output_(output), vexa_(vexa), firstInstance_(std::move(firstInstance)) {}

    void begin(const std::vector<std::string>& classes) override { output_.begin(classes); }
    void instance(const DeliveredInstance& instance) override {
        if (firstInstance_) std::exchange(firstInstance_, nullptr)();
        if (!vexa_) vexa_ = vexaVersionOf(instance);
        output_.instance(instance);
    }
    void end(const std::optional<QueryError>& error) override {
        if (firstInstance_) std::exchange(firstInstance_, nullptr)();
        error_ = error;
        output_.end(error);
    }
    const std::optional<QueryError>& error() const { return error_; }

private:
    QueryOutput& output_;
    std::optional<std::string>& vexa_;
    std::function<void()> firstInstance_;
    std::optional<QueryError> error_;
};

void reportFailedQuery(int number, const QueryError& error) {
    std::cerr << "torvin: query " << number
              << " failed: " << (error.status ? "status " + std::to_string(*error.status) + ": " : std::string())
              << error.text << '\n';
}

// Runs the query options.repeat times, each run written as it is delivered,
// so that what a repeated query holds is at most one run's, however many it
// runs. Returns kExitQueryFailed when a query failed; `vexa` gets the version
// the first run with the Vexa card delivered.
int runRepeatedly(const QueryPlan& plan, const QueryOptions& options, QueryOutput& output, LogOutput& log,
                  std::optional<std::string>& vexa) {
    int exit = kExitOk;
    // The first query collects everything and can take long; the repeats
    // answer from what it kept. The line redraws itself with escape
    // sequences, which a dumb terminal would print.
    std::unique_ptr<ProgressLine> progress;
    if (terminalTakesEscapes(STDERR_FILENO)) progress = std::make_unique<ProgressLine>(STDERR_FILENO);
    log.showProgressOn(progress.get());
    // A reader that went away takes no further runs.
    const auto endProgress = [&] {
        log.showProgressOn(nullptr);
        progress.reset();
    };
    for (int r = 0; r < options.repeat && std::cout; ++r) {
        WatchedRun run(output, vexa, r == 0 ? std::function<void()>(endProgress) : nullptr);
        askOnce(plan, run);
        if (run.error()) {
            reportFailedQuery(r + 1, *run.error());
            exit = kExitQueryFailed;
        }
    }
    return exit;
}

// A default version stands in for the card's; where the IPMI requests went
// to a real BMC, the run failed to read the card.
void reportVexaDefault(const std::string& version, bool bmc) {
    NVeltroTorvin20::SPLibrary* library = NVeltroTorvin20::SPLibrary::GetSplibraryInstance(0);
    const bool ipmiPeer = bmc || (library != nullptr && library->IsIPMIDriversPresent());
    if (auto problem = vexaDefaultProblem(version, spdriver::trace(), ipmiPeer))
        reportSourceProblem(std::move(*problem));
}

// After the last run: the problems of the whole run written and named, the
// exit code they and the log make of `exit`. The IPMI requests went to a real
// BMC where `ipmiToRealBmc`, over LAN where `bmc`.
int finishQuery(QueryOutput& output, std::unique_ptr<LogOutput> log, std::chrono::steady_clock::time_point started,
                const std::optional<std::string>& vexa, bool ipmiToRealBmc, bool bmc, int exit) {
    const std::string logFailure = log->writeFailure();
    log.reset();
    const std::chrono::duration<double> collection = std::chrono::steady_clock::now() - started;

    if (vexa && ipmiToRealBmc) reportVexaDefault(*vexa, bmc);
    const std::vector<SourceProblem> problems = sourceProblems();
    output.finish(problems, collection.count());
    writeSourceProblemLines(std::cerr, problems);
    if (!problems.empty()) exit = kExitSourceUnread;
    if (!logFailure.empty()) {
        std::cerr << "torvin: --log " << logFailure << "; the log is incomplete\n";
        if (exit == kExitOk) exit = kExitWriteFailed;
    }
    return exit;
}

}  // namespace

int runQuery(const QueryOptions& options) {
    if (!loadSchema()) return kExitPluginFailed;
    const InstallLayout layout = findInstallLayout();
    const std::optional<std::vector<std::string>> requested = requestedClasses(options.classes);
    if (!requested) return kExitUsage;

    const auto started = std::chrono::steady_clock::now();
    std::optional<QueryInputs> inputs = queryInputs(options, layout, *requested);
    if (!inputs) return kExitUsage;
    std::unique_ptr<LogOutput> log = openLog(options, inputs->read);
    if (!log) return kExitUsage;
    const SourceDescription source = useQueryInputs(*inputs, options);
    try {
        useBmcOptions(options);
    } catch (const spdriver::BmcConfigError& e) {
        std::cerr << "torvin: " << e.what() << '\n';
        return kExitUsage;
    }
    spdriver::setUnreadSourceHandler([](const std::string& peer, const std::string& reason) {
        reportSourceProblem(SourceProblem{peer, reason});
    });
    core::setUnreadSourceListener([](const std::string& source, const std::string& reason) {
        reportSourceProblem(SourceProblem{source, reason});
    });
    core::setMachineProblemHandler([](const std::string& file, const std::string& reason) {
        reportSourceProblem(SourceProblem{file, reason});
    });

    // The query reads back only the IPMI requests of the trace (the Vexa
    // card's); a large server's dot commands would be held to the end.
    spdriver::traceDotCommands(false);
    QueryPlan plan;
    try {
        plan.plugins = loadPlugins(inputs->libraries);
    } catch (const std::exception& e) {
        std::cerr << "torvin: " << e.what() << '\n';
        core::releasePlugins();
        return kExitPluginFailed;
    }
    plan.perPlugin = classesPerPlugin(plan.plugins, *requested);
    plan.onHost = requested->empty() ? defaultNeighbourClasses() : neighbourClasses(*requested);

    QueryOutput output(options.format, std::cout, source, options.repeat);
    std::optional<std::string> vexa;
    int exit = runRepeatedly(plan, options, output, *log, vexa);
    const bool bmc = !options.bmc.empty();
    exit = finishQuery(output, std::move(log), started, vexa, inputs->live || bmc, bmc, exit);
    core::releasePlugins();
    return exit;
}

}  // namespace torvin::cli
