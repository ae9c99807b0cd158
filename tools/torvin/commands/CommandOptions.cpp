/*
 * Declares to CLI11 the options and arguments of `query`, `diff`, `profile check` and `profile
 * capture`, each bound to a field that CLI11 writes during the parse. The bindings are references,
 * so the option structs must outlive the parse, and a field whose option is not given keeps its
 * initializer as the default. Checks on files, ranges and allowed words run in the parse too,
 * before a command starts. For `query`, the raw arguments are scanned first and decide which
 * groups of options are built; the other commands build all of theirs.
 */
#include "commands/CommandOptions.h"

#include <algorithm>
#include <limits>

#include "commands/BmcOptions.h"

namespace torvin::cli {

// Compares by prefix, so that `--format=json` counts for `--format` and `--log-level` counts for
// `--log`. A match too many, such as a value that happens to begin this way, only builds an option
// that goes unused; a match too few would leave CLI11 without an option the user gave.
bool GivenOptions::any(std::initializer_list<std::string_view> names) const {
    return std::any_of(begin_, end_, [&names](std::string_view argument) {
        if (argument == "-h" || argument == "--help") return true;
        return std::any_of(names.begin(), names.end(), [argument](std::string_view name) {
            return argument.starts_with(name);
        });
    });
}

namespace {

void addSourceOptions(CLI::App& command, QueryOptions& options) {
    // CLI::ExistingFile refuses a missing path or a directory during the parse. The pointers are
    // kept because the exclusions below need all three options.
    auto* profileOption = command
                              .add_option("--profile", options.profile,
                                          "The server the plug-in sees, described in a profile (JSON). "
                                          "`torvin profile check` validates one, `torvin profile "
                                          "capture` writes one of this machine.")
                              ->option_text("FILE")
                              ->check(CLI::ExistingFile);
    auto* liveOption = command.add_flag("--live", options.live,
                                        "This machine (the default): its SMBIOS table (reading it takes "
                                        "root), its USB devices and tape drives as sysfs shows them, IPMI "
                                        "through the kernel's IPMI device.");
    auto* dumpOption = command
                           .add_option("--smbios-dump", options.smbiosDump,
                                       "Like --live, but the SMBIOS table comes from FILE, written by "
                                       "`dmidecode --dump-bin` or `torvin profile capture`.")
                           ->option_text("FILE")
                           ->check(CLI::ExistingFile);
    // CLI11 applies an exclusion in both directions, so three calls cover the three pairs. Without
    // the last one, `--live --smbios-dump FILE` would parse and set both fields.
    profileOption->excludes(liveOption)->excludes(dumpOption);
    liveOption->excludes(dumpOption);
}

void addBmcOptions(CLI::App& command, QueryOptions& options) {
    // CLI11 takes a non-empty string from the validator function as an error message, so an
    // address checkBmcAddress objects to ends the parse with that text.
    auto* bmcOption = command
                          .add_option("--bmc", options.bmc,
                                      "Send the SP library's IPMI requests to this BMC over IPMI 2.0 LAN "
                                      "(port 623 by default).")
                          ->option_text("HOST[:PORT]")
                          ->check(CLI::Validator(checkBmcAddress, "HOST[:PORT]"));
    auto* bmcUserOption =
        command.add_option("--bmc-user", options.bmcUser, "The BMC user name.")->option_text("USER")->needs(bmcOption);
    // needs() works in one direction only, hence this second call: --bmc without --bmc-user is
    // refused, and so is --bmc-user without --bmc.
    bmcOption->needs(bmcUserOption);
    command
        .add_option("--bmc-password-file", options.bmcPasswordFile,
                    "Read the BMC password from the first line of FILE, which others may not read "
                    "(default: the environment variable TORVIN_BMC_PASSWORD).")
        ->option_text("FILE")
        ->needs(bmcOption);
    // Like the password file, the suite needs --bmc but --bmc does not need it: left out, the
    // field stays at 3. The allowed values are unsigned to match the field.
    command
        .add_option("--bmc-cipher-suite", options.bmcCipherSuite,
                    "The RMCP+ cipher suite of the BMC session: 3 (default; RAKP-HMAC-SHA1, HMAC-SHA1-96, "
                    "AES-CBC-128), which every IPMI 2.0 BMC offers, or 17 (RAKP-HMAC-SHA256, "
                    "HMAC-SHA256-128, AES-CBC-128), which newer BMCs require. No other: each of these "
                    "authenticates the login and checks every message.")
        ->option_text("3|17")
        ->check(CLI::IsMember({3u, 17u}))
        ->needs(bmcOption);
}

}  // namespace

// In the order the help lists them. The options that refer to each other
// (the sources exclude each other, the BMC's need --bmc) are built together.
void addQueryOptions(CLI::App& command, QueryOptions& options, const GivenOptions& given) {
    // Each group is built whole or not at all. An option added to a group must begin with one of
    // the names tested for it, or the parse will not know the option when it is given alone.
    if (given.any({"--profile", "--live", "--smbios-dump"})) addSourceOptions(command, options);
    // This one name also begins --bmc-user, --bmc-password-file and --bmc-cipher-suite.
    if (given.any({"--bmc"})) addBmcOptions(command, options);
    if (given.any({"--plugin"})) {
        // An option bound to a vector would otherwise go on taking the arguments after its first
        // value. With allow_extra_args(false), `--plugin p.so SomeClass` puts p.so in plugins and
        // leaves SomeClass to the CLASS argument; more plug-ins take another --plugin each.
        command
            .add_option("--plugin", options.plugins,
                        "A plug-in library to load; give it again to load several. Default: the "
                        "plug-ins installed with torvin (spfirmwarevpd and serverinventory), each loaded "
                        "where it serves a class asked for.")
            ->option_text("PATH")
            ->allow_extra_args(false);
    }
    if (given.any({"--format"})) {
        command
            .add_option("--format", options.format,
                        "table (default): for a person, one section per class. json: one document for "
                        "programs, with the log. mof: MOF instance declarations. prometheus: info metrics in "
                        "the Prometheus text format, for node_exporter's textfile collector.")
            ->option_text("FORMAT")
            ->check(CLI::IsMember({"table", "json", "mof", "prometheus"}));
    }
    if (given.any({"--repeat"})) {
        // The lower bound refuses 0 and negative counts; the upper one is the largest value the
        // int field can hold.
        command
            .add_option("--repeat", options.repeat,
                        "Run the same query N times on the same plug-in object and print every run "
                        "as it ends (default 1).")
            ->option_text("N")
            ->check(CLI::Range(1, std::numeric_limits<int>::max()));
    }
    if (given.any({"--log"})) {
        command
            .add_option("--log-level", options.logLevel,
                        "Copy log messages of severity N or less to standard error: 0 errors only "
                        "(default), 3 every step.")
            ->option_text("N");
        command
            .add_option("--log", options.logFile,
                        "Append every log message to FILE, one a line: severity, channel (core or fdr) "
                        "and text, separated by tabs. What FILE held is kept; a missing FILE is created, "
                        "never through a symbolic link.")
            ->option_text("FILE");
    }
    // Built unconditionally, since a class name has no dashes by which the scan above could
    // recognize it. It is not required: without a class the vector stays empty, which stands for
    // the default.
    command
        .add_option("CLASS", options.classes,
                    "The classes to ask for, in this order, in one query: names in any case, or "
                    "their aliases (`torvin classes` lists both); a class named twice is asked for "
                    "once, and after -- every argument is a class. Default: every class the loaded "
                    "plug-ins serve, and where the plug-in leaves the parts to the FRU class (IPMI "
                    "drivers on a BMC machine, or FRU instances at hand: --bmc, --live on a BMC "
                    "machine) the FRU devices (VeltroSG_IPMIFRU), which stand in for its VPD there.")
        ->option_text("...");
}

void addDiffOptions(CLI::App& command, DiffOptions& options) {
    // CLI11 fills positional arguments in the order they are added, so A must come before B:
    // swapped, added and removed instances would trade places in the delta.
    command.add_option("A", options.a, "The server before, or the baseline.")->required()->check(CLI::ExistingFile);
    command.add_option("B", options.b, "The server after, or the one compared with the baseline.")
        ->required()
        ->check(CLI::ExistingFile);
    // The check matters to runDiff, which writes a table for every format other than \"json\" and
    // would not notice a misspelt one.
    command
        .add_option("--format", options.format,
                    "table (default): one row per added, removed or changed instance. json: one "
                    "document for programs with \"changed\", \"added\", \"removed\" and \"unchanged\".")
        ->option_text("FORMAT")
        ->check(CLI::IsMember({"table", "json"}));
    command.add_flag("--strict", options.strict,
                     "Refuse (exit code 2) an input whose run could not read a source or whose query "
                     "failed, instead of comparing it with its rows marked incomplete.");
}

// required() on a vector asks for at least one file. There is no ExistingFile check here, so a
// missing file does not fail the parse but reaches runProfileCheck with the others.
void addProfileCheckOptions(CLI::App& command, std::vector<std::string>& files) {
    command.add_option("FILE", files, "The profiles to check.")->required();
}

void addCaptureOptions(CLI::App& command, CaptureOptions& options) {
    // No ExistingFile check, unlike for the dump below: the profile is an output and need not
    // exist yet.
    command.add_option("--out", options.out, "The profile to write (required).")->option_text("FILE")->required();
    command
        .add_option("--smbios-dump", options.smbiosDump,
                    "Take the SMBIOS table from FILE, a `dmidecode --dump-bin` file, instead of sysfs.")
        ->option_text("FILE")
        ->check(CLI::ExistingFile);
    // The field is a plain string, so an empty TEXT looks the same to runCapture as no
    // --description.
    command
        .add_option("--description", options.description,
                    "The profile's description. Default: the host name, torvin's version and the date.")
        ->option_text("TEXT");
    command.add_flag("--force", options.force, "Replace the profile and its dump when they exist.");
    command.add_flag("--sanitize", options.sanitize,
                     "Replace the machine's serial numbers (SMBIOS, FRU devices, USB devices), "
                     "wherever their text recurs, and its system UUID, and leave the host name out of "
                     "the default description: a file to send outside. Kept as they are: asset tags, "
                     "part numbers, the OEM strings (but for the serials in them) and the binary "
                     "fields of OEM structures, MAC addresses among them.");
}

}  // namespace torvin::cli
