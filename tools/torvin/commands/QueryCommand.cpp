#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>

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
#include "torvincore/ObjectManager.h"
#include "torvincore/PluginHost.h"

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
// hold of the neighbour classes asked for; a class absent here has none.
QueryAnswer runOnHost(const std::vector<std::string>& classes) {
    QueryAnswer run;
    run.classes = classes;
    for (const std::string& name : classes) {
        for (auto& properties : core::ObjectManager::instance().neighbourInstances(name).value_or(
                 std::vector<core::NeighbourInstance>{})) {
            run.instances.push_back(DeliveredInstance{name, std::move(properties)});
        }
    }
    return run;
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

// The Version of the first VeltroSG_Vexa instance delivered.
std::optional<std::string> vexaVersion(const QueryAnswer& run) {
    for (const DeliveredInstance& instance : run.instances) {
        if (instance.className != "VeltroSG_Vexa") continue;
        std::string version;
        for (const auto& [name, value] : instance.properties) {
            if (name == "Version") version = value.ToString();
        }
        return version;
    }
    return std::nullopt;
}

}  // namespace

int runQuery(const QueryOptions& options) {
    if (!loadSchema()) return kExitPluginFailed;
    const InstallLayout layout = findInstallLayout();
    std::vector<std::string> requested;
    for (const std::string& typed : options.classes) {
        const std::optional<std::string> name = resolveClassName(core::ObjectManager::instance().schema(), typed);
        if (!name) {
            const std::string nearest = nearestClassName(core::ObjectManager::instance().schema(), typed);
            const std::string alias = classAlias(nearest);
            std::cerr << "torvin: query: no class is named \"" << escapedText(typed) << "\"; the nearest is " << nearest
                      << (alias.empty() ? "" : " (" + alias + ")") << ". The classes:\n";
            writeClassList(std::cerr);
            return kExitUsage;
        }
        // A class named twice (by name and by alias, say) is asked for once.
        if (std::find(requested.begin(), requested.end(), *name) == requested.end()) requested.push_back(*name);
    }

    std::vector<std::string> libraries = options.plugins;
    if (libraries.empty()) libraries.push_back(layout.defaultPlugin().string());
    std::vector<std::filesystem::path> inputs = schemaFiles();
    inputs.insert(inputs.end(), libraries.begin(), libraries.end());
    if (!options.bmcPasswordFile.empty()) inputs.emplace_back(options.bmcPasswordFile);

    const auto started = std::chrono::steady_clock::now();
    // A run on no named source reads the machine it runs on, as dmidecode
    // does; --bmc alone keeps the sample profile for what is not IPMI.
    const bool live = options.live || !options.smbiosDump.empty() || (options.profile.empty() && options.bmc.empty());
    const std::optional<std::filesystem::path> dump =
        options.smbiosDump.empty() ? std::nullopt : std::optional<std::filesystem::path>(options.smbiosDump);
    if (dump) inputs.push_back(*dump);
    std::optional<profile::ServerProfile> simulated;
    std::string profileFile;
    if (!live) {
        profileFile = options.profile;
        if (profileFile.empty()) {
            profileFile = layout.defaultProfile().string();
            std::cerr << "torvin: no --profile given with --bmc; using the sample profile " << profileFile << '\n';
        }
        try {
            simulated = profile::loadProfile(profileFile);
        } catch (const profile::ProfileError& e) {
            std::cerr << "torvin: " << escapedText(e.what()) << '\n';
            return kExitUsage;
        }
        inputs.emplace_back(profileFile);
        if (const auto* file = std::get_if<torvin::smbios::DumpFile>(&simulated->smbios)) inputs.push_back(file->path);
    }

    // Checked before the log is opened: opening it empties it.
    if (options.logFile) {
        const std::string refusal = outputRefusal(*options.logFile, inputs);
        if (!refusal.empty()) {
            std::cerr << "torvin: --log: " << refusal << "; nothing written\n";
            return kExitUsage;
        }
    }
    std::unique_ptr<LogOutput> logOutput;
    try {
        logOutput = std::make_unique<LogOutput>(options.logLevel, options.logFile.value_or(""));
    } catch (const std::exception& e) {
        std::cerr << "torvin: " << e.what() << '\n';
        return kExitUsage;
    }

    SourceDescription source;
    if (live) {
        useLiveMachine(dump);
#if defined(_WIN32)
        const std::string table = "GetSystemFirmwareTable('RSMB')";
#else
        const std::string table = (sysfsRoot() / "firmware" / "dmi" / "tables").string();
#endif
        source = describeSource(dump ? "dump" : "live", dump ? dump->string() : table, "");
    } else {
        profile::applyProfile(std::move(*simulated));
        source = describeSource("profile", profileFile, "");
    }
    if (!options.bmc.empty()) {
        source.kind = "bmc";
        source.host = options.bmc;
    }

    try {
        useBmcOptions(options);
    } catch (const spdriver::BmcConfigError& e) {
        std::cerr << "torvin: " << e.what() << '\n';
        return kExitUsage;
    }

    spdriver::setUnreadSourceHandler([](const std::string& peer, const std::string& reason) {
        reportSourceProblem(SourceProblem{peer, reason});
    });

    std::vector<LoadedPlugin> plugins;
    try {
        plugins = loadPlugins(libraries);
    } catch (const std::exception& e) {
        std::cerr << "torvin: " << e.what() << '\n';
        core::releasePlugins();
        return kExitPluginFailed;
    }

    const auto perPlugin = classesPerPlugin(plugins, requested);
    const std::vector<std::string> onHost = requested.empty() ? defaultNeighbourClasses() : neighbourClasses(requested);
    // Each run is written as it ends, so that what a repeated query holds is
    // one run, however many it runs.
    QueryOutput output(options.format, std::cout, source, options.repeat);
    std::optional<std::string> vexa;
    int exit = kExitOk;
    // The first query collects everything and can take long; the repeats
    // answer from what it kept.
    std::unique_ptr<ProgressLine> progress;
    // It redraws itself with escape sequences, which a dumb terminal would print.
    if (terminalTakesEscapes(STDERR_FILENO)) progress = std::make_unique<ProgressLine>(STDERR_FILENO);
    logOutput->showProgressOn(progress.get());
    // A reader that went away takes no further runs.
    for (int r = 0; r < options.repeat && std::cout; ++r) {
        QueryAnswer merged;
        for (std::size_t i = 0; i < plugins.size(); ++i) {
            // Only neighbour classes asked for: no plug-in has anything to do.
            if (perPlugin[i].empty() && (plugins.size() > 1 || !onHost.empty())) continue;
            QueryAnswer run = queryPlugin(plugins[i], perPlugin[i]);
            merged.classes.insert(merged.classes.end(), run.classes.begin(), run.classes.end());
            merged.instances.insert(merged.instances.end(), std::make_move_iterator(run.instances.begin()),
                                    std::make_move_iterator(run.instances.end()));
            if (run.error && !merged.error) merged.error = run.error;
        }
        if (!onHost.empty()) {
            QueryAnswer run = runOnHost(onHost);
            merged.classes.insert(merged.classes.end(), run.classes.begin(), run.classes.end());
            merged.instances.insert(merged.instances.end(), std::make_move_iterator(run.instances.begin()),
                                    std::make_move_iterator(run.instances.end()));
        }
        logOutput->showProgressOn(nullptr);
        progress.reset();
        if (!vexa) vexa = vexaVersion(merged);
        const std::optional<QueryError> error = merged.error;
        output.write(std::move(merged));
        if (error) {
            std::cerr << "torvin: query " << (r + 1) << " failed: "
                      << (error->status ? "status " + std::to_string(*error->status) + ": " : std::string())
                      << error->text << '\n';
            exit = kExitQueryFailed;
        }
    }
    const std::string logFailure = logOutput->writeFailure();
    logOutput.reset();
    const std::chrono::duration<double> collection = std::chrono::steady_clock::now() - started;

    // A default version stands in for the card's; where the IPMI requests
    // went to a real BMC, the run failed to read the card.
    if (vexa && (live || !options.bmc.empty())) {
        NVeltroTorvin20::SPLibrary* library = NVeltroTorvin20::SPLibrary::GetSplibraryInstance(0);
        const bool ipmiPeer = !options.bmc.empty() || (library != nullptr && library->IsIPMIDriversPresent());
        if (auto problem = vexaDefaultProblem(*vexa, spdriver::trace(), ipmiPeer)) reportSourceProblem(std::move(*problem));
    }
    const std::vector<SourceProblem> problems = sourceProblems();
    output.finish(problems, collection.count());
    writeSourceProblemLines(std::cerr, problems);
    if (!problems.empty()) exit = kExitSourceUnread;
    if (!logFailure.empty()) {
        std::cerr << "torvin: --log " << logFailure << "; the log is incomplete\n";
        if (exit == kExitOk) exit = kExitWriteFailed;
    }
    core::releasePlugins();
    return exit;
}

}  // namespace torvin::cli
