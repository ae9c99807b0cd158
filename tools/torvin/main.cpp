#include <iostream>

#include <CLI/CLI.hpp>

#include "Commands.h"

int main(int argc, char** argv) {
    using namespace torvin::cli;

    CLI::App app{
        "torvin: runs firmware and vital-product-data plug-ins against this machine, a dump of another,\n"
        "or a simulated server described in a profile, and prints the CIM instances they deliver."};
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", std::string("torvin ") + TORVIN_VERSION);
    app.footer("Exit codes: 0 success; 1 a query failed; 2 bad usage or a bad profile; 3 a plug-in could not be loaded.");

    QueryOptions query;
    CLI::App* queryCommand = app.add_subcommand("query", "Load the plug-ins, run one query and print what it delivers");
    auto* profileOption = queryCommand->add_option("--profile", query.profile,
                                                   "The server the plug-in sees (a profile file); default: the sample "
                                                   "profile shipped with torvin")
                              ->check(CLI::ExistingFile);
    auto* liveOption = queryCommand->add_flag("--live", query.live,
                                              "This machine: SMBIOS from Linux sysfs; what the machine shows of its "
                                              "service processor and devices");
    auto* dumpOption = queryCommand->add_option("--smbios-dump", query.smbiosDump,
                                                "Like --live, but the SMBIOS table comes from a file written by "
                                                "`dmidecode --dump-bin`")
                           ->check(CLI::ExistingFile);
    profileOption->excludes(liveOption)->excludes(dumpOption);
    liveOption->excludes(dumpOption);
    queryCommand->add_option("--plugin", query.plugins, "A plug-in library to load; repeatable (default: the "
                                                        "spfirmwarevpd plug-in installed beside torvin)");
    queryCommand->add_option("--format", query.format, "Output: table (for a person) or json (for programs)")
        ->check(CLI::IsMember({"table", "json"}))
        ->capture_default_str();
    queryCommand->add_option("--repeat", query.repeat, "Run the same query N times on the same plug-in object")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    queryCommand->add_option("--log-level", query.logLevel,
                             "Copy log messages with a severity up to N to standard error")
        ->capture_default_str();
    queryCommand->add_option("--log", query.logFile, "Write every log message to FILE as severity<TAB>channel<TAB>text");
    queryCommand->add_option("CLASS", query.classes, "Classes to ask for, in this order (default: every class the "
                                                     "loaded plug-ins serve)");

    CLI::App* classesCommand = app.add_subcommand("classes", "List the classes the schema declares and who serves each");

    std::vector<std::string> profileFiles;
    CLI::App* profileCommand = app.add_subcommand("profile", "Work with server profiles");
    profileCommand->require_subcommand(1);
    CLI::App* checkCommand = profileCommand->add_subcommand("check", "Validate profiles; print one line per file");
    checkCommand->add_option("FILE", profileFiles, "Profile files")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? kExitOk : kExitUsage;
    }

    if (*queryCommand) return runQuery(query);
    if (*classesCommand) return runClasses();
    if (*checkCommand) return runProfileCheck(profileFiles);
    std::cout << app.help();
    return kExitOk;
}
