/*
 * Runs a query command from options to exit code. runQuery loads the schema, attaches the log,
 * sets up a live machine or a profile, applies the BMC options and loads the plug-ins. It then
 * shares the classes out with classesPerPlugin, calls runOnce per plug-in for each repeat, and
 * writes the merged runs in the chosen format. The schema has to come first, because the later
 * steps look classes up in the shared object manager.
 */
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <map>

#include "BmcOptions.h"
#include "Commands.h"
#include "InstallLayout.h"
#include "JsonOutput.h"
#include "LiveMachine.h"
#include "LogOutput.h"
#include "MofOutput.h"
#include "profile/Profile.h"
#include "ProgressLine.h"
#include "PrometheusOutput.h"
#include "TableOutput.h"
#include "spdriver/BmcConnection.h"
#include "torvin/TTorvinException.h"
#include "torvincore/ObjectManager.h"
#include "torvincore/PluginHost.h"

namespace torvin::cli {

using NVeltroTorvin20::IPluginBasicQueryCallbacks;
using NVeltroTorvin20::IPluginCallbacks;

// The schema is handed to the object manager only after the directory has been read, so a
// SchemaError leaves the one already there untouched. Callers have to stop on false.
bool loadSchema() {
    const InstallLayout layout = findInstallLayout();
    try {
        core::Schema schema;
        schema.addDirectory(layout.schemaDir);
        core::ObjectManager::instance().setSchema(std::move(schema));
        return true;
    } catch (const core::SchemaError& e) {
        std::cerr << "torvin: cannot read the class schema: " << e.what() << '\n';
        return false;
    }
}

namespace {

struct LoadedPlugin {
    IPluginCallbacks* callbacks;
    IPluginBasicQueryCallbacks* query;
};

// The classes to ask each plug-in for: a class goes to the plug-in that
// serves it; a class nobody serves goes to the first, which rejects it.
std::vector<std::vector<std::string>> classesPerPlugin(const std::vector<LoadedPlugin>& plugins,
                                                       const std::vector<std::string>& requested) {
    const core::Schema& schema = core::ObjectManager::instance().schema();
    std::vector<std::vector<std::string>> out(plugins.size());
    std::vector<std::string> names;
    for (const auto& p : plugins) names.push_back(p.callbacks->GetName());
    if (requested.empty()) {
        // An empty request stands for every class that a loaded plug-in serves; a class whose
        // provider matches no loaded name is left out.
        for (const auto& c : schema.classes()) {
            for (std::size_t i = 0; i < plugins.size(); ++i) {
                if (c.provider == names[i]) out[i].push_back(c.name);
            }
        }
        return out;
    }
    for (const std::string& name : requested) {
        // Index 0 also remains for a name the schema lacks or whose provider is not loaded, so no
        // requested name is dropped. With plug-ins A and B, a class provided by B goes to out[1].
        // A request by name needs at least one plug-in.
        std::size_t target = 0;
        const core::ClassDecl* decl = schema.find(name);
        for (std::size_t i = 0; decl != nullptr && i < plugins.size(); ++i) {
            if (decl->provider == names[i]) target = i;
        }
        out[target].push_back(name);
    }
    return out;
}

QueryRun runOnce(const LoadedPlugin& plugin, const std::vector<std::string>& classes) {
    core::ObjectManager& om = core::ObjectManager::instance();
    QueryRun run;
    run.classes = classes;
    std::vector<boost::shared_ptr<NVeltroTorvin20::ICIMClass>> request;
    for (const std::string& name : classes) request.push_back(om.requestClass(name));
    // endQuery follows on the success path and after both handlers, so the query is closed and its
    // instances are collected even when the plug-in threw.
    om.beginQuery();
    try {
        plugin.query->BasicQuery(om.rootNamespace(), request);
    } catch (const NVeltroTorvin20::TTorvinException& e) {
        std::string text = e.what();
        if (!e.detail().empty()) text += ": " + e.detail();
        run.error = QueryError{e.GetStatus().GetNumericCode(), text};
    } catch (const std::exception& e) {
        // There is no status code here; the empty value becomes null in JSON and drops the
        // "status" prefix from the message on standard error.
        run.error = QueryError{std::nullopt, e.what()};
    }
    for (const auto& instance : om.endQuery().instances) {
        run.instances.push_back(DeliveredInstance{instance->className(), instance->properties()});
    }
    return run;
}

}  // namespace

int runQuery(const QueryOptions& options) {
    if (!loadSchema()) return kExitPluginFailed;
    const InstallLayout layout = findInstallLayout();

    // Created before the machine is set up, so that messages from the setup reach it, and held by
    // pointer so that it can be detached before the results are printed.
    std::unique_ptr<LogOutput> logOutput;
    try {
        logOutput = std::make_unique<LogOutput>(options.logLevel, options.logFile);
    } catch (const std::exception& e) {
        std::cerr << "torvin: " << e.what() << '\n';
        return kExitUsage;
    }

    const auto started = std::chrono::steady_clock::now();
    // A dump file alone selects the live path, and it takes precedence over a profile given as
    // well.
    if (options.live || !options.smbiosDump.empty()) {
        useLiveMachine(options.smbiosDump.empty() ? std::nullopt : std::optional<std::filesystem::path>(options.smbiosDump));
    } else {
        std::string profileFile = options.profile;
        if (profileFile.empty()) {
            profileFile = layout.defaultProfile().string();
            std::cerr << "torvin: no --profile or --live given; using the sample profile " << profileFile << '\n';
        }
        try {
            profile::applyProfile(profile::loadProfile(profileFile));
        } catch (const profile::ProfileError& e) {
            std::cerr << "torvin: " << e.what() << '\n';
            return kExitUsage;
        }
    }

    try {
        useBmcOptions(options);
    } catch (const spdriver::BmcConfigError& e) {
        std::cerr << "torvin: " << e.what() << '\n';
        return kExitUsage;
    }

    std::vector<LoadedPlugin> plugins;
    std::vector<std::string> libraries = options.plugins;
    if (libraries.empty()) libraries.push_back(layout.defaultPlugin().string());
    try {
        for (const std::string& library : libraries) {
            for (IPluginCallbacks* p : core::loadPlugin(library)) {
                // The cast is checked before Initialize, so a plug-in that cannot answer queries
                // is refused without being started.
                auto* query = dynamic_cast<IPluginBasicQueryCallbacks*>(p);
                if (query == nullptr) throw core::PluginLoadError(library + ": its plug-in " + p->GetName() + " answers no query");
                p->Initialize();
                plugins.push_back(LoadedPlugin{p, query});
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "torvin: " << e.what() << '\n';
        // Plug-ins loaded before the failing one are released here, since this return bypasses the
        // release at the end.
        core::releasePlugins();
        return kExitPluginFailed;
    }

    const auto perPlugin = classesPerPlugin(plugins, options.classes);
    std::vector<QueryRun> runs;
    // The first query collects everything and can take long; the repeats
    // answer from what it kept.
    std::unique_ptr<ProgressLine> progress;
    // When standard error is not a terminal, progress stays null, and LogOutput goes on writing
    // plain lines.
    if (isatty(STDERR_FILENO) == 1) progress = std::make_unique<ProgressLine>(STDERR_FILENO);
    logOutput->showProgressOn(progress.get());
    for (int r = 0; r < options.repeat; ++r) {
        QueryRun merged;
        for (std::size_t i = 0; i < plugins.size(); ++i) {
            // Among several plug-ins, one with no classes is skipped; a lone plug-in is asked even
            // with an empty list.
            if (perPlugin[i].empty() && plugins.size() > 1) continue;
            QueryRun run = runOnce(plugins[i], perPlugin[i]);
            merged.classes.insert(merged.classes.end(), run.classes.begin(), run.classes.end());
            merged.instances.insert(merged.instances.end(), run.instances.begin(), run.instances.end());
            // The first error of a round is the one kept; the remaining plug-ins still run and add
            // their instances.
            if (run.error && !merged.error) merged.error = run.error;
        }
        runs.push_back(std::move(merged));
        // The pointer is cleared before the progress line is destroyed, or the next log entry
        // would go through a dangling pointer. From the second round on both calls change nothing.
        logOutput->showProgressOn(nullptr);
        progress.reset();
    }
    logOutput.reset();
    // Measured from before the machine setup, so the time covers plug-in loading and every repeat
    // as well as the first query.
    const std::chrono::duration<double> collection = std::chrono::steady_clock::now() - started;

    if (options.format == "json") {
        writeJson(std::cout, runs, core::logEntries());
    } else if (options.format == "prometheus") {
        writePrometheus(std::cout, runs, collection.count());
    } else if (options.format == "mof") {
        writeMof(std::cout, runs);
    } else {
        writeTable(std::cout, runs, tableStyleFor(STDOUT_FILENO));
    }
    int exit = kExitOk;
    // Failures are reported after the results, so instances from a failed run are still printed
    // while the exit code tells of the error.
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (!runs[r].error) continue;
        const QueryError& e = *runs[r].error;
        std::cerr << "torvin: query " << (r + 1) << " failed: "
                  << (e.status ? "status " + std::to_string(*e.status) + ": " : std::string()) << e.text << '\n';
        exit = kExitQueryFailed;
    }
    core::releasePlugins();
    return exit;
}

}  // namespace torvin::cli
