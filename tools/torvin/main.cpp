#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "BmcOptions.h"
#include "Commands.h"
#include "HelpFormatter.h"
#include "StandardOutput.h"

int main(int argc, char** argv) {
    using namespace torvin::cli;

    CLI::App app{
        "Run firmware and vital-product-data plug-ins and print the CIM instances they deliver.\n"
        "torvin runs the plug-ins against this machine (--live), a dump of another machine's SMBIOS "
        "table (--smbios-dump) or a simulated server described in a profile (--profile). Results go "
        "to standard output, messages to standard error. `torvin COMMAND --help` describes each "
        "command.",
        "torvin"};
    app.formatter(std::make_shared<HelpFormatter>());
    app.require_subcommand(0, 1);
    app.set_version_flag("-V,--version", std::string("torvin ") + TORVIN_VERSION, "Print the version and exit");
    app.set_help_flag("-h,--help", "Print this help and exit");

    QueryOptions query;
    CLI::App* queryCommand = app.add_subcommand(
        "query",
        "Run a query and print what the plug-ins deliver.\n"
        "Without --profile or --smbios-dump the query runs on this machine (--live); with --bmc alone, "
        "on the sample profile shipped with torvin. A source that cannot be read is named on standard "
        "error, in the JSON document's problems, and makes the exit code 4. On a terminal, a long first "
        "query shows its progress on standard error.");
    auto* profileOption = queryCommand
                              ->add_option("--profile", query.profile,
                                           "The server the plug-in sees, described in a profile (JSON). "
                                           "`torvin profile check` validates one, `torvin profile "
                                           "capture` writes one of this machine.")
                              ->option_text("FILE")
                              ->check(CLI::ExistingFile);
    auto* liveOption = queryCommand->add_flag("--live", query.live,
                                              "This machine (the default): its SMBIOS table (reading it takes "
                                              "root), its USB devices and tape drives as sysfs shows them, IPMI "
                                              "through the kernel's IPMI device.");
    auto* dumpOption = queryCommand
                           ->add_option("--smbios-dump", query.smbiosDump,
                                        "Like --live, but the SMBIOS table comes from FILE, written by "
                                        "`dmidecode --dump-bin` or `torvin profile capture`.")
                           ->option_text("FILE")
                           ->check(CLI::ExistingFile);
    profileOption->excludes(liveOption)->excludes(dumpOption);
    liveOption->excludes(dumpOption);
    auto* bmcOption = queryCommand
                          ->add_option("--bmc", query.bmc,
                                       "Send the SP library's IPMI requests to this BMC over IPMI 2.0 LAN "
                                       "(port 623 by default).")
                          ->option_text("HOST[:PORT]")
                          ->check(CLI::Validator(checkBmcAddress, "HOST[:PORT]"));
    auto* bmcUserOption = queryCommand->add_option("--bmc-user", query.bmcUser, "The BMC user name.")
                              ->option_text("USER")
                              ->needs(bmcOption);
    bmcOption->needs(bmcUserOption);
    queryCommand
        ->add_option("--bmc-password-file", query.bmcPasswordFile,
                     "Read the BMC password from the first line of FILE, which others may not read "
                     "(default: the environment variable TORVIN_BMC_PASSWORD).")
        ->option_text("FILE")
        ->needs(bmcOption);
    queryCommand
        ->add_option("--plugin", query.plugins,
                     "A plug-in library to load; give it again to load several. Default: the "
                     "spfirmwarevpd plug-in installed with torvin.")
        ->option_text("PATH")
        ->allow_extra_args(false);
    queryCommand
        ->add_option("--format", query.format,
                     "table (default): for a person, one section per class. json: one document for "
                     "programs, with the log. mof: MOF instance declarations. prometheus: info metrics in "
                     "the Prometheus text format, for node_exporter's textfile collector.")
        ->option_text("FORMAT")
        ->check(CLI::IsMember({"table", "json", "mof", "prometheus"}));
    queryCommand
        ->add_option("--repeat", query.repeat,
                     "Run the same query N times on the same plug-in object and print every run "
                     "(default 1, at most 10000: every run is kept until the output is written).")
        ->option_text("N")
        ->check(CLI::Range(1, 10000));
    queryCommand
        ->add_option("--log-level", query.logLevel,
                     "Copy log messages of severity N or less to standard error: 0 errors only "
                     "(default), 3 every step.")
        ->option_text("N");
    queryCommand
        ->add_option("--log", query.logFile,
                     "Write every log message to FILE, one a line: severity, channel (core or fdr) "
                     "and text, separated by tabs.")
        ->option_text("FILE");
    queryCommand
        ->add_option("CLASS", query.classes,
                     "The classes to ask for, in this order, in one query: names in any case, or "
                     "their aliases (`torvin classes` lists both). Default: every class the loaded "
                     "plug-ins serve, and on a BMC machine with IPMI drivers the BMC's FRU devices "
                     "(VeltroSG_IPMIFRU), which stand in for the plug-in's VPD there.")
        ->option_text("...");

    DiffOptions diff;
    CLI::App* diffCommand = app.add_subcommand(
        "diff",
        "Print the firmware delta between two servers, or one server before and after a change.\n"
        "A and B are documents `torvin query --format json` wrote, or profiles, which are queried first. "
        "Instances are matched by class, node (SourceNode) and name; what only B has is added, what only A "
        "has is removed, and an instance whose properties differ is changed, with its old and new version, "
        "serial number and part number. Prints nothing when A and B deliver the same, like diff.");
    diffCommand->add_option("A", diff.a, "The server before, or the baseline.")->required()->check(CLI::ExistingFile);
    diffCommand->add_option("B", diff.b, "The server after, or the one compared with the baseline.")
        ->required()
        ->check(CLI::ExistingFile);
    diffCommand
        ->add_option("--format", diff.format,
                     "table (default): one row per added, removed or changed instance. json: one "
                     "document for programs with \"changed\", \"added\", \"removed\" and \"unchanged\".")
        ->option_text("FORMAT")
        ->check(CLI::IsMember({"table", "json"}));

    CLI::App* classesCommand =
        app.add_subcommand("classes",
                           "List the classes and which plug-in serves each.\n"
                           "Every class the schema declares, with the plug-in that serves it, or \"read from the "
                           "host\" for the classes other providers serve.");

    CLI::App* profileCommand = app.add_subcommand("profile", "Check profiles, or capture one of this machine.");
    profileCommand->require_subcommand(1);
    std::vector<std::string> profileFiles;
    CLI::App* checkCommand = profileCommand->add_subcommand(
        "check", "Validate profiles.\nOne line per file: \"FILE: ok: description\", or the fault with its JSON path.");
    checkCommand->add_option("FILE", profileFiles, "The profiles to check.")->required();
    CaptureOptions capture;
    CLI::App* captureCommand = profileCommand->add_subcommand(
        "capture",
        "Write a profile of this machine, to replay it anywhere.\n"
        "The plug-in runs once on this machine, as `torvin query --live` runs it. The profile holds the "
        "machine type, whether the machine shows a BMC, the answers its IPMI requests got (the Vexa "
        "card's version among them), the BMC's FRU devices, the USB devices and tape drives; the SMBIOS "
        "table goes into a `dmidecode --dump-bin` file beside it, named after it (server.json: "
        "server.smbios.bin), with an entry point of the kind the machine has. `torvin query --profile "
        "FILE` then delivers what `torvin query --live` delivers on this machine.");
    captureCommand->add_option("--out", capture.out, "The profile to write (required).")
        ->option_text("FILE")
        ->required();
    captureCommand
        ->add_option("--smbios-dump", capture.smbiosDump,
                     "Take the SMBIOS table from FILE, a `dmidecode --dump-bin` file, instead of sysfs.")
        ->option_text("FILE")
        ->check(CLI::ExistingFile);
    captureCommand
        ->add_option("--description", capture.description,
                     "The profile's description. Default: the host name, torvin's version and the date.")
        ->option_text("TEXT");
    captureCommand->add_flag("--force", capture.force, "Replace the profile and its dump when they exist.");
    captureCommand->add_flag("--sanitize", capture.sanitize,
                             "Replace the machine's serial numbers (SMBIOS, FRU devices, USB devices) and its "
                             "system UUID, and leave the host name out of the default description: a file to "
                             "send outside.");

    const std::string footer =
        "Exit codes: 0 success; 1 a query failed (what it delivered before is still printed), or there "
        "was nothing to capture; 2 bad usage or a bad profile; 3 a plug-in could not be loaded; 4 a "
        "source could not be read (what was read is still printed).\n"
        "Environment: TORVIN_ROOT, the folder read as / (its sys and dev) by --live, --smbios-dump and "
        "capture (default /); TORVIN_SCHEMA_DIR, a folder whose MOF files (*.mof) declare the classes in place of "
        "the schema built into torvin; TORVIN_BMC_PASSWORD, the password for --bmc without --bmc-password-file; "
        "COLUMNS, the width of the table when standard output is no terminal (default 100); NO_COLOR, when "
        "set and not empty, no bold headings; TERM=dumb, no bold headings and no progress line.";
    diffCommand->footer(
        "Exit codes, as diff has them: 0 A and B deliver the same; 1 they differ; 2 bad usage, or an input that "
        "cannot be read, is no torvin document or profile, or whose query fails.");
    for (CLI::App* command : {&app, queryCommand, classesCommand, profileCommand, checkCommand, captureCommand}) {
        command->footer(footer);
    }

    const bool stdoutClosed = guardStandardStreams();
    int code = kExitOk;
    try {
        app.parse(argc, argv);
        if (*queryCommand) {
            code = runQuery(query);
        } else if (*diffCommand) {
            code = runDiff(diff);
        } else if (*classesCommand) {
            code = runClasses();
        } else if (*checkCommand) {
            code = runProfileCheck(profileFiles);
        } else if (*captureCommand) {
            code = runCapture(capture);
        } else {
            std::cout << app.help();
        }
    } catch (const CLI::ParseError& e) {
        code = app.exit(e) == 0 ? kExitOk : kExitUsage;
    } catch (const std::exception& e) {
        // Every fault torvin knows of is reported where it happens; this is
        // the last line against one it does not, so that it ends with a message.
        std::cerr << "torvin: " << e.what() << '\n';
        code = kExitQueryFailed;
    }
    return finishStandardOutput(stdoutClosed, code);
}
