/*
 * Builds torvin's command tree in CLI11 and runs the command that was entered. The constructor
 * looks through the raw arguments first and makes only the commands and options they can call for,
 * so the pointer to a command that was not made has to be null. Parsing comes between construction
 * and run(), which finds the entered command and passes its options to the function that carries
 * it out.
 */
#include "commands/CommandLine.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "commands/CommandOptions.h"
#include "commands/HelpFormatter.h"

namespace torvin::cli {

namespace {

// torvin's own options take no value, so the first argument that is no
// option is the command CLI11 enters. Within `query` the other commands'
// names are classes, and its help lists no other command: a query needs none
// of them.
bool queryOnly(const char* const* begin, const char* const* end) {
    // `torvin -V query` finds "query" here, while `torvin diff query` finds "diff" and so keeps
    // all commands.
    const char* const* firstWord = std::find_if(begin, end, [](const char* argument) { return argument[0] != '-'; });
    // With options alone, as in `torvin --help`, there is no first word; the result is false and
    // the help lists every command.
    return firstWord != end && std::string_view(*firstWord) == "query";
}

}  // namespace

// argc must be at least 1, as the program name is skipped. arguments_ and end_ point into argv,
// which is not copied.
CommandLine::CommandLine(int argc, const char* const* argv)
    : arguments_(argv + 1),
      end_(argv + argc),
      app_(
          "Run firmware and vital-product-data plug-ins and print the CIM instances they deliver.\n"
          "torvin runs the plug-ins against this machine (--live), a dump of another machine's SMBIOS "
          "table (--smbios-dump) or a simulated server described in a profile (--profile). Results go "
          "to standard output, messages to standard error. `torvin COMMAND --help` describes each "
          "command.",
          "torvin") {
    // The formatter and the help flag are set before any command is added, because a CLI11
    // subcommand takes them over from its parent when it is made.
    app_.formatter(std::make_shared<HelpFormatter>());
    // Zero is allowed so that a bare `torvin` parses and reaches the help at the end of run().
    app_.require_subcommand(0, 1);
    app_.set_version_flag("-V,--version", kVersionText, "Print the version and exit");
    app_.set_help_flag("-h,--help", "Print this help and exit");
    addQueryCommand();
    if (!queryOnly(arguments_, end_)) {
        addDiffCommand();
        addClassesCommand();
        addProfileCommands();
    }
    // This comes last because it reaches only the commands that exist by now.
    addFooters();
}

// CLI11 enters a command only where its name is an argument of its own, so a
// command whose name is not among them needs no options.
bool CommandLine::named(std::string_view word) const { return std::find(arguments_, end_, word) != end_; }

void CommandLine::addQueryCommand() {
    queryCommand_ = app_.add_subcommand(
        "query",
        "Run a query and print what the plug-ins deliver.\n"
        "Without --profile or --smbios-dump the query runs on this machine (--live); with --bmc alone, "
        "on the sample profile shipped with torvin. A source that cannot be read is named on standard "
        "error, in the JSON document's problems, and makes the exit code 4; so is a Vexa version that is "
        "the plug-in's default because the card's answer was not read. On a terminal, a long first "
        "query shows its progress on standard error.");
    if (named("query")) addQueryOptions(*queryCommand_, query_, GivenOptions(arguments_, end_));
}

void CommandLine::addDiffCommand() {
    diffCommand_ = app_.add_subcommand(
        "diff",
        "Print the firmware delta between two servers, or one server before and after a change.\n"
        "A and B are documents `torvin query --format json` wrote, or profiles, which are queried first. "
        "Instances are matched by class, node (SourceNode) and name; what only B has is added, what only A "
        "has is removed, and an instance whose properties differ is changed, with its old and new version, "
        "serial number and part number. Prints nothing when A and B deliver the same, like diff.");
    if (named("diff")) addDiffOptions(*diffCommand_, diff_);
    diffCommand_->footer(
        "Exit codes, as diff has them: 0 A and B deliver the same; 1 they differ; 2 bad usage, or an input "
        "that cannot be read, is no torvin document or profile, or whose query fails.");
}

void CommandLine::addClassesCommand() {
    classesCommand_ = app_.add_subcommand("classes",
                                          "List the classes and which plug-in serves each.\n"
                                          "Every class the schema declares, with the plug-in that serves it, or "
                                          "\"read from the host\" for the classes other providers serve.");
}

// Only the help of `profile` lists its commands, so they are made only when
// it is named.
void CommandLine::addProfileCommands() {
    profileCommand_ = app_.add_subcommand("profile", "Check profiles, or capture one of this machine.");
    // `torvin profile` without a command of its own fails in parsing, so run() needs no case for
    // it.
    profileCommand_->require_subcommand(1);
    if (!named("profile")) return;
    checkCommand_ = profileCommand_->add_subcommand(
        "check", "Validate profiles.\nOne line per file: \"FILE: ok: description\", or the fault with its JSON path.");
    // Both commands are made so that the help of `profile` lists them, but each gets its options
    // only when it is named itself.
    if (named("check")) addProfileCheckOptions(*checkCommand_, profileFiles_);
    captureCommand_ = profileCommand_->add_subcommand(
        "capture",
        "Write a profile of this machine, to replay it anywhere.\n"
        "The plug-ins run once on this machine, as `torvin query --live` runs them. The profile holds the "
        "machine type, whether the machine shows a BMC, the answers its IPMI requests got (the Vexa "
        "card's version among them), the BMC's FRU devices, the USB devices and tape drives; the SMBIOS "
        "table goes into a `dmidecode --dump-bin` file beside it, named after it (server.json: "
        "server.smbios.bin), with an entry point of the kind the machine has. `torvin query --profile "
        "FILE` then delivers what `torvin query --live` delivers on this machine. What could not be read is "
        "named on standard error and recorded in the profile, whose replay reports it too; it makes the exit "
        "code 4.");
    if (named("capture")) addCaptureOptions(*captureCommand_, capture_);
}

void CommandLine::addFooters() {
    const std::string footer =
        "Exit codes: 0 success; 1 a query failed (what it delivered before is still printed), or there "
        "was nothing to capture; 2 bad usage or a bad profile; 3 a plug-in could not be loaded, or the "
        "class schema could not be read (a TORVIN_SCHEMA_DIR folder that is missing or holds a MOF file "
        "that does not parse); 4 a source could not be read (what was read is still printed).\n"
        "Environment: TORVIN_ROOT, the folder read as / (its sys and dev) by --live, --smbios-dump and "
        "capture (default /); TORVIN_SCHEMA_DIR, a folder whose MOF files (*.mof) declare the classes in place of "
        "the schema built into torvin; TORVIN_BMC_PASSWORD, the password for --bmc without --bmc-password-file; "
        "COLUMNS, the width of the table when standard output is no terminal (default 100); NO_COLOR, when "
        "set and not empty, no bold headings; TERM=dumb, no bold headings and no progress line.";
    // diffCommand_ is left out on purpose: it has a footer with its own exit codes, which this one
    // would replace.
    for (CLI::App* command : {&app_, queryCommand_, classesCommand_, profileCommand_, checkCommand_, captureCommand_}) {
        // Under `query` the classes and profile commands are null, and check and capture are null
        // unless `profile` was named.
        if (command != nullptr) command->footer(footer);
    }
}

int CommandLine::run() {
    // A CLI::App converts to true once parsing has entered it; the null test has to come first,
    // for commands that were not made.
    const auto entered = [](const CLI::App* command) { return command != nullptr && *command; };
    if (entered(queryCommand_)) return runQuery(query_);
    if (entered(diffCommand_)) return runDiff(diff_);
    if (entered(classesCommand_)) return runClasses();
    // The two profile commands are asked directly, not through profileCommand_, which is entered
    // along with either of them.
    if (entered(checkCommand_)) return runProfileCheck(profileFiles_);
    if (entered(captureCommand_)) return runCapture(capture_);
    // Reached when no command was entered, which counts as success.
    std::cout << app_.help();
    return kExitOk;
}

}  // namespace torvin::cli
