#pragma once
#include <CLI/CLI.hpp>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "commands/Commands.h"

namespace torvin::cli {

// The options and arguments of each command, added to its subcommand. CommandLine
// adds them only for a command named on the command line: CLI11 builds every
// option with a dozen allocations, which `torvin --version` or another
// command would pay for without using them.
//
// Within a command, an option whose name begins none of the arguments cannot
// be given, so `query` builds only the options its command line may use, all
// of them when the help (which lists every one) is asked for.
class GivenOptions {
public:
    GivenOptions(const char* const* begin, const char* const* end) : begin_(begin), end_(end) {}

    // Whether an argument begins with one of the names, or asks for the help.
    bool any(std::initializer_list<std::string_view> names) const;

private:
    const char* const* begin_;
    const char* const* end_;
};

void addQueryOptions(CLI::App& command, QueryOptions& options, const GivenOptions& given);
void addDiffOptions(CLI::App& command, DiffOptions& options);
void addProfileCheckOptions(CLI::App& command, std::vector<std::string>& files);
void addCaptureOptions(CLI::App& command, CaptureOptions& options);

}  // namespace torvin::cli
